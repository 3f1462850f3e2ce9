// cairnfall-precompress: writes FILE.br (Brotli) and FILE.gz (gzip) beside each file named, for the
// server to send to browsers that take them. The page build runs it on its larger files.
//   cairnfall-precompress [--min-bytes N] FILE...
// A file smaller than N bytes (default 1024) gets no copies, and a copy no smaller than its file is
// not kept. Either way a copy left from an earlier build is removed: no copy outlives its file's
// content.
#include <brotli/encode.h>
#include <zlib.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

std::optional<Bytes> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Written under a temporary name, then renamed: a server never sends a copy half written.
bool writeFile(const fs::path& file, const Bytes& bytes) {
  fs::path partial = file;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) return false;
  }
  std::error_code ec;
  fs::rename(partial, file, ec);
  return !ec;
}

bool isText(const fs::path& file) {
  const std::string ext = file.extension().string();
  return ext == ".js" || ext == ".css" || ext == ".html" || ext == ".json" || ext == ".svg";
}

std::optional<Bytes> brotli(const Bytes& in, bool text) {
  std::size_t size = BrotliEncoderMaxCompressedSize(in.size());
  if (size == 0) return std::nullopt;
  Bytes out(size);
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_MAX_WINDOW_BITS, text ? BROTLI_MODE_TEXT : BROTLI_MODE_GENERIC,
                             in.size(), in.data(), &size, out.data())) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

std::optional<Bytes> gzip(const Bytes& in) {
  if (in.size() > UINT_MAX) return std::nullopt;
  z_stream z{};
  // 16 + the largest window: a gzip wrapper (no name, no time), so the same input gives the same
  // bytes.
  if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) {
    return std::nullopt;
  }
  Bytes out(deflateBound(&z, static_cast<uLong>(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

bool precompress(const fs::path& file, std::uintmax_t minBytes) {
  const std::optional<Bytes> plain = readFile(file);
  if (!plain) {
    std::fprintf(stderr, "cairnfall-precompress: cannot read %s\n", file.c_str());
    return false;
  }
  const struct {
    const char* suffix;
    std::optional<Bytes> (*encode)(const Bytes&, bool text);
  } encodings[] = {
      {".br", [](const Bytes& in, bool text) { return brotli(in, text); }},
      {".gz", [](const Bytes& in, bool) { return gzip(in); }},
  };
  for (const auto& encoding : encodings) {
    fs::path copy = file;
    copy += encoding.suffix;
    std::optional<Bytes> packed;
    if (plain->size() >= minBytes) {
      packed = encoding.encode(*plain, isText(file));
      if (!packed) {
        std::fprintf(stderr, "cairnfall-precompress: cannot encode %s\n", copy.c_str());
        return false;
      }
    }
    if (packed && packed->size() < plain->size()) {
      if (!writeFile(copy, *packed)) {
        std::fprintf(stderr, "cairnfall-precompress: cannot write %s\n", copy.c_str());
        return false;
      }
      continue;
    }
    std::error_code ec;
    fs::remove(copy, ec);
    if (ec) {
      std::fprintf(stderr, "cairnfall-precompress: cannot remove %s\n", copy.c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::uintmax_t minBytes = 1024;
  int first = 1;
  if (argc > 2 && std::string_view(argv[1]) == "--min-bytes") {
    try {
      minBytes = std::stoull(argv[2]);
    } catch (...) {
      std::fprintf(stderr, "cairnfall-precompress: --min-bytes needs a whole number\n");
      return 2;
    }
    first = 3;
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: cairnfall-precompress [--min-bytes N] FILE...\n");
    return 2;
  }
  for (int i = first; i < argc; ++i) {
    if (!precompress(argv[i], minBytes)) return 1;
  }
  return 0;
}
