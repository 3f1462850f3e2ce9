#include "static_files.hpp"

#include <algorithm>
#include <array>
#include <system_error>
#include <utility>

#include "core/hex.hpp"

namespace cf::server {
namespace fs = std::filesystem;

std::string_view targetPath(std::string_view target) {
  const auto cut = target.find_first_of("?#");
  return cut == std::string_view::npos ? target : target.substr(0, cut);
}

namespace {
// True when child is root itself or lies below it (both canonical).
bool isWithin(const fs::path& root, const fs::path& child) {
  auto r = root.begin();
  auto c = child.begin();
  for (; r != root.end(); ++r, ++c) {
    if (c == child.end() || *r != *c) return false;
  }
  return true;
}
}  // namespace

bool percentDecode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 2 >= in.size()) return false;
    const int hi = hexDigitValue(in[i + 1]);
    const int lo = hexDigitValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return false;
    out.push_back(c);
    i += 2;
  }
  return true;
}

Lookup resolveStatic(const fs::path& canonicalRoot, std::string_view target) {
  const std::string_view raw = targetPath(target);
  if (raw.empty() || raw.front() != '/') return {LookupStatus::Forbidden, {}};
  std::string decoded;
  if (!percentDecode(raw, decoded)) return {LookupStatus::BadRequest, {}};
  if (decoded.find('\\') != std::string::npos || decoded.find('\0') != std::string::npos)
    return {LookupStatus::Forbidden, {}};

  fs::path rel;
  std::size_t start = 1;
  while (start <= decoded.size()) {
    std::size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    const std::string_view seg(decoded.data() + start, end - start);
    if (seg == "..") return {LookupStatus::Forbidden, {}};
    // Dot files (".env", ".git") are never part of the page.
    if (!seg.empty() && seg != "." && seg.front() == '.') return {LookupStatus::NotFound, {}};
    if (!seg.empty() && seg != ".") rel /= std::string(seg);
    start = end + 1;
  }

  fs::path candidate = canonicalRoot / rel;
  std::error_code ec;
  const bool folderAsked = decoded.size() > 1 && decoded.back() == '/';
  if (fs::is_directory(candidate, ec)) {
    candidate /= "index.html";
  } else if (folderAsked) {
    return {LookupStatus::NotFound, {}};  // a file is no folder
  }
  if (!fs::exists(candidate, ec)) return {LookupStatus::NotFound, {}};
  const fs::path real = fs::canonical(candidate, ec);
  if (ec) return {LookupStatus::NotFound, {}};
  // A link out of the root answers as a missing file does, so it tells nothing of what is there.
  if (!isWithin(canonicalRoot, real)) return {LookupStatus::NotFound, {}};
  if (!fs::is_regular_file(real, ec)) return {LookupStatus::NotFound, {}};
  return {LookupStatus::Found, real};
}

std::string_view mimeTypeFor(const fs::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 18> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".htm", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".webp", "image/webp"},
      {".mp3", "audio/mpeg"},
      {".opus", "audio/ogg"},
      {".ogg", "audio/ogg"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

std::string loggablePath(std::string_view target) {
  std::string out(targetPath(target));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  if (out.size() > 200) out = out.substr(0, 200) + "...";
  return out;
}

}  // namespace cf::server
