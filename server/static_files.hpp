// Static file lookup for cairnfall-server: request targets to files under one root, never outside it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cf::server {

enum class LookupStatus { Found, NotFound, Forbidden, BadRequest };

struct Lookup {
  LookupStatus status = LookupStatus::NotFound;
  std::filesystem::path file;  // set when Found
};

// The path part of a request target: everything before '?' or '#'.
std::string_view targetPath(std::string_view target);

// Decodes %XX escapes; false for a malformed escape or an encoded NUL.
bool percentDecode(std::string_view in, std::string& out);

// Resolves a request target against a canonical root. "/" and folders serve their index.html.
// Refused (Forbidden): ".." segments in any spelling, backslashes, targets that are not
// origin-form ("/..."), and anything whose real path (symbolic links followed) leaves the root.
Lookup resolveStatic(const std::filesystem::path& canonicalRoot, std::string_view target);

// MIME type by file extension (application/octet-stream when unknown).
std::string_view mimeTypeFor(const std::filesystem::path& file);

// A request target made safe for one log line: no query, no control bytes.
std::string loggablePath(std::string_view target);

// The encodings an Accept-Encoding header allows ("br", "gzip"), best first; q=0 refuses one.
std::vector<std::string> acceptedEncodings(std::string_view acceptEncoding);

struct Variant {
  std::filesystem::path file;
  std::string encoding;  // "" for the file itself
};

// The copy of a found file to send: its Brotli or gzip copy beside it (inside the root) when the
// client accepts it, else the file itself.
Variant pickVariant(const std::filesystem::path& canonicalRoot, const std::filesystem::path& file,
                    std::string_view acceptEncoding);
// Whether a found file has any compressed copy beside it (its answers then vary by encoding).
bool hasCompressedCopy(const std::filesystem::path& canonicalRoot, const std::filesystem::path& file);

}  // namespace cf::server
