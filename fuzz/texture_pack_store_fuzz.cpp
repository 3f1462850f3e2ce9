// The stored texture packs and the remembered active pack id, read at start-up: a pack that loads
// is the remembered one and well formed, one that does not is forgotten, and a pack saved from
// files loads back as the pack that was saved. The input, a line each: "pack <id>|<name>|<savedAt>"
// stores a pack, "tile <name>|<hex bytes>" a file of it, "active <id>" the remembered id,
// "save <name>" the name of the pack to save and "file <name>|<hex bytes>" one of its files.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fuzz_check.hpp"
#include "platform/native/memory_storage.hpp"
#include "render/texture_pack.hpp"

namespace {

// A stand-in image format: the first byte picks a square side (its low bits) or says "not an
// image"; the pixels are the rest of the bytes, repeated.
std::optional<cf::RgbaImage> decode(std::string_view, std::span<const std::uint8_t> bytes) {
  if (bytes.empty() || (bytes[0] & 0x80)) return std::nullopt;
  static constexpr int kSides[] = {16, 32, 64, 128, 8, 1, 24, 16};
  const int side = kSides[bytes[0] & 7];
  cf::RgbaImage image{side, side, std::vector<std::uint8_t>(static_cast<std::size_t>(side) * side * 4)};
  for (std::size_t i = 0; i < image.rgba.size(); ++i) image.rgba[i] = bytes[i % bytes.size()];
  return image;
}

std::string_view nextLine(std::string_view& input) {
  const std::size_t newline = input.find('\n');
  const std::string_view line = input.substr(0, newline);
  input = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  return line;
}

// The part before the first "|" (all of it when there is none); advances past the "|".
std::string_view field(std::string_view& s) {
  const std::size_t bar = s.find('|');
  const std::string_view out = s.substr(0, bar);
  s = bar == std::string_view::npos ? std::string_view() : s.substr(bar + 1);
  return out;
}

std::vector<std::uint8_t> hexBytes(std::string_view s) {
  std::vector<std::uint8_t> out;
  int high = -1;
  for (const char c : s) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) continue;
    if (high < 0) {
      high = d;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + d));
      high = -1;
    }
  }
  return out;
}

void checkPack(const cf::TexturePack& pack) {
  FUZZ_CHECK(!pack.tiles.empty() && cf::isTileResolution(pack.resolution));
  for (const auto& [tile, image] : pack.tiles) {
    FUZZ_CHECK(!cf::tileNameOf(tile).empty());
    FUZZ_CHECK(image.wellFormed() && image.width == image.height && image.width <= pack.resolution);
  }
}

bool samePack(const cf::TexturePack& a, const cf::TexturePack& b) {
  if (a.id != b.id || a.name != b.name || a.resolution != b.resolution || a.tiles.size() != b.tiles.size()) return false;
  for (const auto& [tile, image] : a.tiles) {
    const auto it = b.tiles.find(tile);
    if (it == b.tiles.end() || it->second.width != image.width || it->second.rgba != image.rgba) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  cf::MemoryStorage storage;
  cf::MemoryPackStore store;

  // What an earlier session left (stored packs and perhaps a remembered id), and what to save.
  std::vector<cf::StoredPack> stored;
  std::vector<cf::PackFile> files;
  std::string name;
  while (!input.empty()) {
    std::string_view line = nextLine(input);
    const auto verb = [&line](std::string_view v) {
      if (line.substr(0, v.size() + 1) != std::string(v) + " ") return false;
      line.remove_prefix(v.size() + 1);
      return true;
    };
    if (verb("pack")) {
      cf::StoredPack pack;
      pack.id = field(line);
      pack.name = field(line);
      pack.savedAt = std::strtod(std::string(field(line)).c_str(), nullptr);
      stored.push_back(std::move(pack));
    } else if (verb("tile") && !stored.empty()) {
      const std::string tile(field(line));
      stored.back().tiles[tile] = hexBytes(line);
    } else if (verb("active")) {
      storage.set(cf::kActivePackKey, line);
    } else if (verb("save")) {
      name = line;
    } else if (verb("file") && files.size() < 16) {
      const std::string file(field(line));
      files.push_back({file, hexBytes(line)});
    }
  }
  std::set<std::string> storedIds;
  for (const cf::StoredPack& pack : stored) {
    store.put(pack, {});
    storedIds.insert(pack.id);
  }
  const std::optional<std::string> remembered = storage.get(cf::kActivePackKey);

  cf::TexturePacks packs(storage, store, decode);
  const bool loaded = packs.loadActivePack();
  if (loaded) {
    FUZZ_CHECK(remembered && packs.activePack() && packs.activePack()->id == *remembered);
    FUZZ_CHECK(storage.get(cf::kActivePackKey) == remembered);
    checkPack(*packs.activePack());
  } else {
    FUZZ_CHECK(!packs.activePack() && !storage.get(cf::kActivePackKey));
  }

  // The list: one row per stored pack, newest first.
  const std::vector<cf::PackListing> list = packs.listPacks();
  FUZZ_CHECK(list.size() == storedIds.size());
  for (std::size_t i = 1; i < list.size(); ++i) {
    const auto a = store.get(list[i - 1].id), b = store.get(list[i].id);
    FUZZ_CHECK(a && b && !(a->savedAt < b->savedAt));
  }

  // Files saved as a pack load back as the pack that was saved.
  std::optional<cf::PackStoreResult> answer;
  const cf::PackSaveResult saved =
      packs.savePack(name, files, 1e12, [&](const cf::PackStoreResult& r) { answer = r; });
  if (!saved.applied) return 0;
  FUZZ_CHECK(answer && answer->ok);
  const cf::TexturePack* active = packs.activePack();
  FUZZ_CHECK(active && active->id == saved.id && saved.id == cf::packIdFor(name));
  checkPack(*active);
  FUZZ_CHECK(storage.get(cf::kActivePackKey) == saved.id);
  const cf::TexturePack kept = *active;

  cf::MemoryStorage nextStorage;
  nextStorage.set(cf::kActivePackKey, saved.id);
  cf::TexturePacks nextSession(nextStorage, store, decode);
  FUZZ_CHECK(nextSession.loadActivePack());
  FUZZ_CHECK(samePack(*nextSession.activePack(), kept));

  packs.removePack(saved.id);
  FUZZ_CHECK(!packs.activePack() && !storage.get(cf::kActivePackKey) && !store.get(saved.id));
  return 0;
}
