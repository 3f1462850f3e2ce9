/*
 * Maps a request target to a file under a canonical root, then picks what to send for it.
 * resolveStatic strips the query and fragment and percent-decodes the path. It splits the path
 * into segments, refusing ".." and dot files, and serves index.html for folders. Finally it
 * canonicalises the result and checks that the real path still lies under the root. pickVariant
 * and hasCompressedCopy look for ".br" and ".gz" copies beside a found file, applying the same
 * root check. loggablePath and acceptedEncodings serve the log line and the Accept-Encoding
 * header.
 */
#include "static_files.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <array>
#include <system_error>
#include <utility>

#include "core/hex.hpp"

namespace cf::server {
namespace fs = std::filesystem;

// Whichever of '?' or '#' comes first ends the path, so "/a#b?c" gives "/a".
std::string_view targetPath(std::string_view target) {
  const auto cut = target.find_first_of("?#");
  return cut == std::string_view::npos ? target : target.substr(0, cut);
}

namespace {
// True when child is root itself or lies below it (both canonical).
bool isWithin(const fs::path& root, const fs::path& child) {
  // Compares whole path components pairwise, and child may have more of them than root. So
  // "/srv/www" contains "/srv/www/a" but not "/srv/www2", which a plain string prefix test would
  // accept.
  auto r = root.begin();
  auto c = child.begin();
  for (; r != root.end(); ++r, ++c) {
    if (c == child.end() || *r != *c) return false;
  }
  return true;
}
}  // namespace

// Copies plain bytes and turns each '%' plus two hex digits into one byte. "%2F" therefore becomes
// '/', which resolveStatic later splits on like any other separator.
bool percentDecode(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    // Needs two characters after the '%', so a trailing "%4" fails the whole decode.
    if (i + 2 >= in.size()) return false;
    const int hi = hexDigitValue(in[i + 1]);
    const int lo = hexDigitValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    // For example, "%41" gives 4 * 16 + 1 = 65.
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return false;
    out.push_back(c);
    i += 2;
  }
  return true;
}

Lookup resolveStatic(const fs::path& canonicalRoot, std::string_view target) {
  const std::string_view raw = targetPath(target);
  // Only origin-form targets are served; "*" or an absolute URL is Forbidden.
  if (raw.empty() || raw.front() != '/') return {LookupStatus::Forbidden, {}};
  std::string decoded;
  // Decoding comes before the segment checks, so "%2e%2e" is refused exactly as a literal ".." is.
  if (!percentDecode(raw, decoded)) return {LookupStatus::BadRequest, {}};
  // Backslashes are refused outright so they never end up inside a file name; the NUL test repeats
  // the guard in percentDecode.
  if (decoded.find('\\') != std::string::npos || decoded.find('\0') != std::string::npos)
    return {LookupStatus::Forbidden, {}};

  fs::path rel;
  // Segments start after the leading '/'. Because the loop runs while start <= size, a trailing
  // '/' yields a final empty segment, which is skipped. So "/a//./b" builds "a/b".
  std::size_t start = 1;
  while (start <= decoded.size()) {
    std::size_t end = decoded.find('/', start);
    if (end == std::string::npos) end = decoded.size();
    const std::string_view seg(decoded.data() + start, end - start);
    // ".." is Forbidden wherever it appears, not merely NotFound.
    if (seg == "..") return {LookupStatus::Forbidden, {}};
    // Dot files (".env", ".git") are never part of the page.
    if (!seg.empty() && seg != "." && seg.front() == '.') return {LookupStatus::NotFound, {}};
    if (!seg.empty() && seg != ".") rel /= std::string(seg);
    start = end + 1;
  }

  // rel never starts with a root, so appending it extends canonicalRoot instead of replacing it.
  fs::path candidate = canonicalRoot / rel;
  std::error_code ec;
  // A trailing slash asks for a folder; "/" alone is left out because it is the root itself.
  const bool folderAsked = decoded.size() > 1 && decoded.back() == '/';
  // An error from is_directory leaves it false, and the exists test below then decides.
  if (fs::is_directory(candidate, ec)) {
    candidate /= "index.html";
  } else if (folderAsked) {
    return {LookupStatus::NotFound, {}};  // a file is no folder
  }
  if (!fs::exists(candidate, ec)) return {LookupStatus::NotFound, {}};
  // Canonicalising follows symbolic links, so the containment test sees where the file really
  // lives.
  const fs::path real = fs::canonical(candidate, ec);
  if (ec) return {LookupStatus::NotFound, {}};
  // A link out of the root answers as a missing file does, so it tells nothing of what is there.
  if (!isWithin(canonicalRoot, real)) return {LookupStatus::NotFound, {}};
  // Also turns away a folder that happens to be named index.html.
  if (!fs::is_regular_file(real, ec)) return {LookupStatus::NotFound, {}};
  return {LookupStatus::Found, real};
}

// Matched on the lower-cased last extension, so "LOGO.PNG" is image/png. A name with no extension,
// or with an unlisted one, goes out as octet-stream.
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

// Control bytes and DEL become '?', so one request stays one log line. Output longer than 200
// bytes is cut to 200 plus "...". Percent escapes are left encoded.
std::string loggablePath(std::string_view target) {
  std::string out(targetPath(target));
  for (char& c : out) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  if (out.size() > 200) out = out.substr(0, 200) + "...";
  return out;
}

// Splits the header on commas and takes each name before ';', with spaces removed and lower-cased.
// Only br and gzip with q above 0 are kept. For example, "gzip;q=0.8, br;q=0.5, *" gives gzip then
// br, and "br, gzip" gives br then gzip.
std::vector<std::string> acceptedEncodings(std::string_view header) {
  std::vector<std::pair<std::string, double>> found;
  while (!header.empty()) {
    const auto comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view() : header.substr(comma + 1);
    const auto semi = item.find(';');
    std::string name(item.substr(0, semi));
    name.erase(std::remove_if(name.begin(), name.end(), [](unsigned char c) { return std::isspace(c); }), name.end());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    double q = 1;
    if (semi != std::string_view::npos) {
      std::string params(item.substr(semi + 1));
      params.erase(std::remove_if(params.begin(), params.end(), [](unsigned char c) { return std::isspace(c); }),
                   params.end());
      // Only a q that comes first among the parameters is read, so "gzip;level=1;q=0" keeps q = 1.
      if (params.rfind("q=", 0) == 0) {
        try {
          // stod reads a leading number, so "q=0.5x" gives 0.5; text it cannot read at all counts
          // as q = 0.
          q = std::stod(params.substr(2));
        } catch (...) {
          q = 0;
        }
      }
    }
    if ((name == "br" || name == "gzip") && q > 0) found.emplace_back(name, q);
  }
  // Higher q first; Brotli before gzip on a tie.
  std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    // A strict less-than keeps the comparator well formed, and equal entries, such as a repeated
    // name, stay in header order.
    return a.first == "br" && b.first != "br";
  });
  std::vector<std::string> out;
  for (const auto& [name, q] : found) out.push_back(name);
  return out;
}

namespace {
// Appends ".br" or ".gz" to the full file name. canonical fails when that copy is missing, and a
// copy that leads out of the root or is not a regular file is refused the same way.
std::optional<fs::path> compressedCopy(const fs::path& root, const fs::path& file, std::string_view encoding) {
  const fs::path copy = file.string() + (encoding == "br" ? ".br" : ".gz");
  std::error_code ec;
  const fs::path real = fs::canonical(copy, ec);
  if (ec || !isWithin(root, real) || !fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}
}  // namespace

// Tries encodings in the client's order of preference and takes the first one whose copy exists.
// With no usable copy, or an empty header, the file itself goes out with encoding "".
Variant pickVariant(const fs::path& root, const fs::path& file, std::string_view acceptEncoding) {
  for (const std::string& e : acceptedEncodings(acceptEncoding)) {
    if (const auto copy = compressedCopy(root, file, e)) return {*copy, e};
  }
  return {file, ""};
}

// Ignores the client's header: true when either copy exists beside the file.
bool hasCompressedCopy(const fs::path& root, const fs::path& file) {
  return compressedCopy(root, file, "br") || compressedCopy(root, file, "gzip");
}

}  // namespace cf::server
