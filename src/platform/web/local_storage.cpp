/*
 * Keeps Storage records in window.localStorage through JavaScript helpers that catch every
 * exception, so a refusing browser shows as absent reads and failed writes. A read takes two
 * calls: the first gets the stored text's byte length, the second copies the text into a buffer of
 * that size plus a terminator.
 */
#include "platform/web/local_storage.hpp"

#include <emscripten/emscripten.h>

#include <string>

namespace {

// The stored text's length in UTF-8 bytes, or -1 when absent or unreadable.
EM_JS(int, cf_ls_length, (const char* key), {
  try {
    const v = window.localStorage.getItem(UTF8ToString(key));
    // Counts UTF-8 bytes, not JavaScript characters; "é" is one character but two bytes.
    return v === null ? -1 : lengthBytesUTF8(v);
  } catch (e) {
    return -1;
  }
});
EM_JS(int, cf_ls_read, (const char* key, char* buf, int cap), {
  try {
    const v = window.localStorage.getItem(UTF8ToString(key));
    if (v === null) return 0;
    // Writes at most cap bytes, the terminator included.
    stringToUTF8(v, buf, cap);
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(int, cf_ls_write, (const char* key, const char* value), {
  try {
    window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
    return 1;
  } catch (e) {
    return 0;
  }
});
EM_JS(void, cf_ls_remove, (const char* key), {
  try {
    window.localStorage.removeItem(UTF8ToString(key));
  } catch (e) {
  }
});

}  // namespace

namespace cf {

std::optional<std::string> LocalStorage::get(std::string_view key) const {
  const std::string k(key);
  const int length = cf_ls_length(k.c_str());
  if (length < 0) return std::nullopt;
  // The extra byte holds the terminator; a length of 0 gives a one-byte buffer and an empty
  // string.
  std::string buf(static_cast<std::size_t>(length) + 1, '\0');
  if (!cf_ls_read(k.c_str(), buf.data(), length + 1)) return std::nullopt;
  // Trims at the first NUL, which removes the terminator slot.
  buf.resize(std::char_traits<char>::length(buf.c_str()));
  return buf;
}

bool LocalStorage::set(std::string_view key, std::string_view value) {
  // Converting to std::string supplies the terminator the helpers need.
  return cf_ls_write(std::string(key).c_str(), std::string(value).c_str()) != 0;
}

void LocalStorage::remove(std::string_view key) { cf_ls_remove(std::string(key).c_str()); }

}  // namespace cf
