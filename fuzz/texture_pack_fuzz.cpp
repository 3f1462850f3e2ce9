// Texture-pack names and images' metadata: file and pack names cleaned as documented, image
// sizes judged as documented, and a pack read from them against a reading done here. The input's
// first line is the pack's name; each further line an image, "<width>x<height> <file name>", with
// "!" after the size for an image whose pixels do not match it.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.hpp"
#include "render/texture_pack.hpp"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

void checkTileName(const std::string& file) {
  const std::string name = cf::tileNameOfFile(file);
  FUZZ_CHECK(name.find_first_of("/\\ -ABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string::npos);
  FUZZ_CHECK(name.empty() || !isBlank(name.front()));
  if (cf::fuzz::validUtf8(file)) FUZZ_CHECK(cf::fuzz::validUtf8(name));
  if (const std::optional<int> tile = cf::tileForName(name)) {
    const std::string_view canonical = cf::tileNameOf(*tile);
    FUZZ_CHECK(!canonical.empty());
    FUZZ_CHECK(cf::tileForName(canonical) == tile);
  }
}

void checkPackId(const std::string& name) {
  const std::string id = cf::packIdFor(name);
  FUZZ_CHECK(!id.empty() && id.size() <= cf::kMaxPackIdLength);
  FUZZ_CHECK(id.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-") == std::string::npos);
  FUZZ_CHECK(id.front() != '-');
  FUZZ_CHECK(id.find("--") == std::string::npos);
  FUZZ_CHECK(id.back() != '-');
  FUZZ_CHECK(cf::packIdFor(id) == id);
  const std::string packName = cf::packNameFor(name);
  FUZZ_CHECK(!packName.empty() && !isBlank(packName.front()) && !isBlank(packName.back()));
  FUZZ_CHECK(packName == cf::kDefaultPackName || name.find(packName) != std::string::npos);
}

void checkDefaultName(const std::vector<std::string>& paths) {
  const std::string name = cf::defaultPackName(paths);
  if (name == cf::kDefaultPackName) return;
  FUZZ_CHECK(!paths.empty());
  FUZZ_CHECK(name.find_first_of("/\\") == std::string::npos);
  bool blank = true;
  for (const char c : name) blank = blank && isBlank(c);
  FUZZ_CHECK(!blank);
  // A folder of every path.
  for (const std::string& p : paths) {
    const bool asFolder = p.find(name + "/") != std::string::npos || p.find(name + "\\") != std::string::npos;
    FUZZ_CHECK(asFolder);
  }
}

bool acceptedSize(int w, int h) { return w == h && (w == 16 || w == 32 || w == 64 || w == 128); }

cf::RgbaImage imageOf(int w, int h, bool wellFormed) {
  cf::RgbaImage image{w, h, {}};
  // Pixels only for sizes small enough to allocate; larger ones stay without (not well formed).
  if (wellFormed && w > 0 && h > 0 && w <= 256 && h <= 256)
    image.rgba.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0x7f);
  return image;
}

// A decimal integer with an optional sign, saturated to int; advances past it.
int readInt(std::string_view& s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  long long v = 0;
  while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
    v = std::min<long long>(v * 10 + (s.front() - '0'), 1LL << 40);
    s.remove_prefix(1);
  }
  v = negative ? -v : v;
  return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

std::string_view nextLine(std::string_view& input) {
  const std::size_t newline = input.find('\n');
  const std::string_view line = input.substr(0, newline);
  input = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string packName(nextLine(input));
  checkPackId(packName);

  std::vector<cf::PackImage> images;
  std::vector<std::string> paths;
  while (!input.empty() && images.size() < 16) {
    std::string_view line = nextLine(input);
    const int w = readInt(line);
    int h = w;
    if (!line.empty() && line.front() == 'x') {
      line.remove_prefix(1);
      h = readInt(line);
    }
    // Any sizes, judged alone.
    FUZZ_CHECK(cf::imageSizeProblem(w, h).has_value() == !acceptedSize(w, h));
    const bool wellFormed = line.empty() || line.front() != '!';
    if (!wellFormed) line.remove_prefix(1);
    if (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::string file(line);
    checkTileName(file);
    paths.push_back(file);
    images.push_back({std::move(file), imageOf(w, h, wellFormed)});
  }
  checkDefaultName(paths);

  // The reading done here: well-formed images named for a tile and of an accepted size, the
  // later one winning a tile, the resolution the largest of the tiles kept; every other
  // well-formed image rejected in order.
  std::map<int, const cf::RgbaImage*> tiles;
  std::vector<std::string> rejectedFiles;
  int largest = 0;
  for (const cf::PackImage& img : images) {
    if (!img.image.wellFormed()) continue;
    const std::optional<int> tile = cf::tileForName(cf::tileNameOfFile(img.file));
    if (!tile || !acceptedSize(img.image.width, img.image.height)) {
      rejectedFiles.push_back(img.file);
      continue;
    }
    tiles[*tile] = &img.image;
  }
  for (const auto& [tile, image] : tiles) largest = std::max(largest, image->width);

  const cf::PackReading reading = cf::readTexturePack(packName, images);
  FUZZ_CHECK(reading.rejected.size() == rejectedFiles.size());
  for (std::size_t i = 0; i < rejectedFiles.size(); ++i) {
    FUZZ_CHECK(reading.rejected[i].file == rejectedFiles[i]);
    FUZZ_CHECK(!reading.rejected[i].why.empty());
  }
  FUZZ_CHECK(reading.pack.has_value() == !tiles.empty());
  if (reading.pack) {
    const cf::TexturePack& pack = *reading.pack;
    FUZZ_CHECK(pack.id == cf::packIdFor(packName) && pack.name == cf::packNameFor(packName));
    FUZZ_CHECK(pack.resolution == largest && cf::isTileResolution(pack.resolution));
    FUZZ_CHECK(pack.tiles.size() == tiles.size());
    for (const auto& [tile, image] : pack.tiles) {
      const auto want = tiles.find(tile);
      FUZZ_CHECK(want != tiles.end());
      FUZZ_CHECK(image.width == want->second->width && image.rgba == want->second->rgba);
      FUZZ_CHECK(!cf::tileNameOf(tile).empty());
    }
  }
  const std::string summary = cf::rejectionSummary(reading.rejected);
  FUZZ_CHECK(summary.empty() == reading.rejected.empty());
  if (!summary.empty()) FUZZ_CHECK(summary.rfind(reading.rejected.front().file + ": ", 0) == 0);
  return 0;
}
