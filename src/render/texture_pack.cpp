/*
 * Turns image files into texture packs. File names map to tile numbers through a name table built
 * from the block table, each image's size is checked, and the images that pass form a pack whose
 * resolution is its widest kept tile. MemoryPackStore is an in-memory PackStore that can refuse
 * requests or hold its answers until answerHeld. TexturePacks decodes files, makes the resulting
 * pack active and notifies its listeners, stores the encoded bytes under tile names, and remembers
 * the active id in Storage; it also lists, reloads and removes stored packs by id.
 */
#include "render/texture_pack.hpp"

#include <algorithm>
#include <utility>

#include "world/block_table.hpp"

namespace cf {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Only ASCII letters change, so other bytes pass through whatever the locale.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Each run of spaces or hyphens becomes one underscore.
std::string underscored(std::string_view s) {
  // For example, "a  - b" becomes "a_b", because the whole run of two spaces, a hyphen and a space
  // yields one underscore.
  std::string out;
  bool inRun = false;
  for (const char c : s) {
    const bool sep = c == ' ' || c == '-';
    if (sep && !inRun) out.push_back('_');
    else if (!sep) out.push_back(c);
    inRun = sep;
  }
  return out;
}

struct TileNameEntry {
  std::string name;
  int tile;
};

// Built from the block table: the lowest id wins a shared name, so "rail" is tile 16 and
// "container" tile 52, and the other rail and container tiles get no name.
const std::vector<TileNameEntry>& tileNames() {
  // Built once, on the first call, and shared by every later lookup.
  static const std::vector<TileNameEntry> names = [] {
    std::vector<TileNameEntry> out;
    const auto add = [&out](std::string name, int tile) {
      // The first entry added under a name keeps it, so a later block with the same name adds
      // nothing.
      for (const auto& e : out)
        if (e.name == name) return;
      out.push_back({std::move(name), tile});
    };
    for (const BlockDef& def : kBlockTable) {
      if (def.id == AIR) continue;
      const std::string base = underscored(def.name);
      // A block whose top and side tiles differ gets two names, base_top and base_side. One whose
      // tiles are the same gets the bare base name.
      if (def.tileTop == def.tileSide) {
        add(base, def.tileTop);
      } else {
        add(base + "_top", def.tileTop);
        add(base + "_side", def.tileSide);
      }
    }
    // This is added last, so a block that already took the name keeps it.
    add("stick_end", STICK_BINDING_TILE);
    return out;
  }();
  return names;
}

constexpr std::string_view kImageEndings[] = {".png", ".jpg", ".jpeg", ".webp", ".bmp", ".gif"};

bool endsWithNoCase(std::string_view s, std::string_view suffix) {
  // Only the tail is lowered, so each suffix must already be lowercase.
  if (s.size() < suffix.size()) return false;
  const std::string_view tail = s.substr(s.size() - suffix.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (lowerAscii(tail[i]) != suffix[i]) return false;
  return true;
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Why the file cannot be a tile, or nothing; sets `tile` when it names one.
std::optional<std::string> problemWith(const PackImage& img, int& tile) {
  const std::string name = tileNameOfFile(img.file);
  const std::optional<int> t = tileForName(name);
  // The name is checked before the size, so `tile` is set whenever the name matches, even if the
  // size is then rejected.
  if (!t) return "no texture called \"" + name + "\" in this game";
  tile = *t;
  return imageSizeProblem(img.image.width, img.image.height);
}

}  // namespace

std::string tileNameOfFile(std::string_view fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  // Folders are stripped whichever slash separates them.
  if (slash != std::string_view::npos) fileName.remove_prefix(slash + 1);
  for (const std::string_view ending : kImageEndings) {
    if (endsWithNoCase(fileName, ending)) {
      fileName.remove_suffix(ending.size());
      // Only one ending is removed, so "a.png.png" still ends in ".png".
      break;
    }
  }
  // Trimming comes after the ending is removed, so "Grass Top .png" gives "grass top", which
  // becomes "grass_top".
  std::string lower(trimmed(fileName));
  std::transform(lower.begin(), lower.end(), lower.begin(), lowerAscii);
  return underscored(lower);
}

std::optional<int> tileForName(std::string_view tileName) {
  for (const auto& e : tileNames())
    if (e.name == tileName) return e.tile;
  return std::nullopt;
}

std::string_view tileNameOf(int tile) {
  for (const auto& e : tileNames())
    if (e.tile == tile) return e.name;
  // A tile with no name gives an empty view. A tile with several names gives the first one in the
  // table.
  return {};
}

std::string packIdFor(std::string_view name) {
  std::string id;
  bool inRun = false;
  // For example, "  My Pack!! v2" builds "-my-pack-v2", which the leading-hyphen cut turns into
  // "my-pack-v2". A name with no letter or digit falls back to the default id.
  for (const char raw : name) {
    const char c = lowerAscii(raw);
    const bool keep = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (keep) id.push_back(c);
    else if (!inRun) id.push_back('-');
    inRun = !keep;
  }
  const std::size_t first = id.find_first_not_of('-');
  if (first == std::string::npos) return std::string(kDefaultPackId);
  id = id.substr(first, kMaxPackIdLength);
  // Trimmed after the cut, which can end on a hyphen.
  id.resize(id.find_last_not_of('-') + 1);
  return id;
}

std::string packNameFor(std::string_view name) {
  const std::string_view t = trimmed(name);
  return t.empty() ? std::string(kDefaultPackName) : std::string(t);
}

std::string defaultPackName(std::span<const std::string> paths) {
  std::vector<std::string_view> shared;
  bool first = true;
  for (const std::string& path : paths) {
    std::vector<std::string_view> folders;
    std::string_view rest = path;
    for (std::size_t cut = rest.find_first_of("/\\"); cut != std::string_view::npos;
         cut = rest.find_first_of("/\\")) {
      // Every piece before a slash counts as a folder, and the text after the last slash is the
      // file.
      folders.push_back(rest.substr(0, cut));
      rest.remove_prefix(cut + 1);
    }
    if (first) {
      shared = folders;
      first = false;
    } else {
      std::size_t n = 0;
      while (n < shared.size() && n < folders.size() && shared[n] == folders[n]) ++n;
      shared.resize(n);
    }
  }
  while (!shared.empty() && trimmed(shared.back()).empty()) shared.pop_back();
  return shared.empty() ? std::string(kDefaultPackName) : std::string(shared.back());
}

std::optional<std::string> imageSizeProblem(int width, int height) {
  const std::string size = sizeText(width, height);
  if (width != height) return size + " is not square";
  // A power of two has exactly one bit set, so clearing its lowest set bit leaves zero. The check
  // on width <= 0 comes first so that zero and negative widths are rejected.
  if (width <= 0 || (width & (width - 1)) != 0) return size + " is not a power of two — 16, 32, 64 or 128";
  if (width > kMaxTileResolution)
    return size + " is bigger than " + std::to_string(kMaxTileResolution) + " — the atlas stops there";
  if (width < kMinTileResolution)
    return size + " is smaller than " + std::to_string(kMinTileResolution) + " — that is already one pixel";
  return std::nullopt;
}

PackReading readTexturePack(std::string_view name, std::span<const PackImage> images) {
  PackReading out;
  TexturePack pack;
  pack.id = packIdFor(name);
  pack.name = packNameFor(name);
  for (const PackImage& img : images) {
    // A malformed image is skipped silently and does not appear among the rejections.
    if (!img.image.wellFormed()) continue;
    int tile = -1;
    if (auto why = problemWith(img, tile)) {
      out.rejected.push_back({img.file, std::move(*why)});
      continue;
    }
    // When two files name the same tile, the later one replaces the earlier.
    pack.tiles[tile] = img.image;
  }
  // With no accepted tile, `pack` stays empty and only the rejections are returned.
  if (!pack.tiles.empty()) {
    // Of the tiles kept: an image a later file replaced is not stored with the pack, so counting
    // it would give the pack another resolution once it is loaded again.
    int largest = 0;
    for (const auto& [tile, image] : pack.tiles) largest = std::max(largest, image.width);
    pack.resolution = largest;
    out.pack = std::move(pack);
  }
  return out;
}

std::string rejectionSummary(std::span<const PackRejection> rejected) {
  if (rejected.empty()) return {};
  std::string out = rejected.front().file + ": " + rejected.front().why;
  // For example, three rejections give "a.png: why (+2 more)".
  if (rejected.size() > 1) out += " (+" + std::to_string(rejected.size() - 1) + " more)";
  return out;
}

// ---- MemoryPackStore ----

void MemoryPackStore::answer(PackStoreAnswer& answer, PackStoreResult result) {
  // An empty callback is dropped, even while answers are held.
  if (!answer) return;
  if (holdAnswers) {
    held_.emplace_back(std::move(answer), std::move(result));
  } else {
    answer(result);
  }
}

void MemoryPackStore::answerHeld() {
  // Moved out first, so any answer held while these callbacks run waits in a fresh list for the
  // next answerHeld.
  auto held = std::move(held_);
  held_.clear();
  for (auto& [answer, result] : held) answer(result);
}

void MemoryPackStore::put(const StoredPack& pack, PackStoreAnswer done) {
  // A refused put stores nothing and answers failure with kPackStoreRefused.
  if (refuseRequests) return answer(done, {false, std::string(kPackStoreRefused)});
  packs_[pack.id] = pack;
  answer(done, {});
}

std::optional<StoredPack> MemoryPackStore::get(std::string_view id) const {
  if (refuseRequests) return std::nullopt;
  const auto it = packs_.find(id);
  if (it == packs_.end()) return std::nullopt;
  return it->second;
}

std::vector<StoredPack> MemoryPackStore::all() const {
  std::vector<StoredPack> out;
  if (refuseRequests) return out;
  for (const auto& [id, pack] : packs_) out.push_back(pack);
  return out;
}

void MemoryPackStore::remove(std::string_view id, PackStoreAnswer done) {
  if (refuseRequests) return answer(done, {false, std::string(kPackStoreRefused)});
  const auto it = packs_.find(id);
  if (it != packs_.end()) packs_.erase(it);
  // Removing an id that is not stored still answers success.
  answer(done, {});
}

// ---- TexturePacks ----

TexturePacks::TexturePacks(Storage& storage, PackStore& store, ImageDecoder decode)
    : storage_(storage), store_(store), decode_(std::move(decode)) {}

int TexturePacks::activeResolution() const {
  // With no active pack, or a resolution that is not a tile resolution, this falls back to
  // kMinTileResolution.
  return active_ && isTileResolution(active_->resolution) ? active_->resolution : kMinTileResolution;
}

void TexturePacks::setActivePack(std::optional<TexturePack> pack, bool notifyListeners) {
  active_ = std::move(pack);
  if (notifyListeners) notify();
}

std::function<void()> TexturePacks::onPackChange(std::function<void()> listener) {
  // Keys only increase, so each returned function erases only its own listener. That function
  // captures `this`, so it must not run after this object is gone.
  const int key = nextListener_++;
  listeners_.emplace(key, std::move(listener));
  return [this, key] { listeners_.erase(key); };
}

void TexturePacks::notify() {
  // A copy, so a listener may unsubscribe (or subscribe) while being called.
  const auto listeners = listeners_;
  for (const auto& [key, listener] : listeners)
    if (listener) listener();
}

std::string packStatusLine(const std::vector<PackRejection>& rejected, const PackStoreResult* stored) {
  std::string line = rejectionSummary(rejected);
  if (stored && !stored->ok) {
    // Rejections and the store error are joined with a middle dot.
    if (!line.empty()) line += " \u00b7 ";
    line += "not saved: " + stored->error;
  }
  return line;
}

PackSaveResult TexturePacks::savePack(std::string_view name, std::span<const PackFile> files, double savedAt,
                                      PackStoreAnswer stored) {
  PackSaveResult result;
  std::vector<PackImage> images;
  std::vector<const PackFile*> sources;  // the file behind each decoded image
  for (const PackFile& file : files) {
    // Without a decoder nothing decodes, so no pack is made.
    std::optional<RgbaImage> image = decode_ ? decode_(file.name, file.data) : std::nullopt;
    if (!image || !image->wellFormed()) continue;
    images.push_back({file.name, std::move(*image)});
    // `sources` runs parallel to `images`, so index i gives each image's original bytes.
    sources.push_back(&file);
  }
  PackReading reading = readTexturePack(name, images);
  result.rejected = std::move(reading.rejected);
  // With no pack, nothing is applied or stored and the active pack is unchanged.
  if (!reading.pack) return result;

  StoredPack record{reading.pack->id, reading.pack->name, {}, savedAt};
  for (std::size_t i = 0; i < images.size(); ++i) {
    int tile = -1;
    // The same check readTexturePack used runs again, so only accepted files are saved. They are
    // saved as their encoded bytes and keyed by tile name, so a later file for the same tile
    // overwrites an earlier one, as in the pack itself.
    if (!problemWith(images[i], tile)) record.tiles[tileNameOfFile(images[i].file)] = sources[i]->data;
  }
  result.id = record.id;
  result.applied = true;
  // The pack is activated and listeners notified before the store answers.
  setActivePack(std::move(reading.pack));
  store_.put(record, [this, id = record.id, stored = std::move(stored)](const PackStoreResult& answer) {
    // Only a kept pack is remembered (a remembered id must load at the next start), and only
    // while it is still the one in play: a late answer must not bring back an older pack.
    if (answer.ok && active_ && active_->id == id) storage_.set(kActivePackKey, id);
    // The caller's callback gets the store's answer whether or not the save succeeded.
    if (stored) stored(answer);
  });
  return result;
}

std::vector<PackListing> TexturePacks::listPacks() const {
  std::vector<StoredPack> packs = store_.all();
  std::stable_sort(packs.begin(), packs.end(), [](const StoredPack& a, const StoredPack& b) {
    // Newest first; packs saved at the same time are ordered by name.
    if (a.savedAt != b.savedAt) return a.savedAt > b.savedAt;
    return a.name < b.name;
  });
  std::vector<PackListing> out;
  out.reserve(packs.size());
  for (const StoredPack& p : packs) out.push_back({p.id, p.name, static_cast<int>(p.tiles.size())});
  return out;
}

bool TexturePacks::loadPack(std::string_view id) {
  const std::optional<StoredPack> record = store_.get(id);
  if (!record || record->tiles.empty()) return false;
  std::vector<PackImage> images;
  for (const auto& [tileName, data] : record->tiles) {
    // The tile name stands in for the file name. tileNameOfFile leaves a lowercase underscored
    // name unchanged, so readTexturePack maps each one back to its tile.
    std::optional<RgbaImage> image = decode_ ? decode_(tileName, data) : std::nullopt;
    if (image && image->wellFormed()) images.push_back({tileName, std::move(*image)});
  }
  PackReading reading = readTexturePack(record->name, images);
  if (!reading.pack) return false;
  // The stored id replaces the one derived from the name, since packIdFor(name) need not match it.
  reading.pack->id = record->id;
  // Unlike savePack, the id is remembered at once, since the pack came from the store.
  storage_.set(kActivePackKey, record->id);
  setActivePack(std::move(reading.pack));
  return true;
}

bool TexturePacks::loadActivePack() {
  const std::optional<std::string> id = storage_.get(kActivePackKey);
  if (!id) return false;
  if (loadPack(*id)) return true;
  // An id that no longer loads is forgotten, so later starts do not try it again.
  storage_.remove(kActivePackKey);
  return false;
}

void TexturePacks::removePack(std::string_view id, PackStoreAnswer removed) {
  // The id is copied into a string, since the view passed in need not outlive a late answer.
  store_.remove(id, [this, key = std::string(id), removed = std::move(removed)](const PackStoreResult& answer) {
    if (answer.ok) {
      const std::optional<std::string> remembered = storage_.get(kActivePackKey);
      if (remembered && *remembered == key) storage_.remove(kActivePackKey);
      // Only a successful removal clears the remembered id and the active pack.
      if (active_ && active_->id == key) setActivePack(std::nullopt);
    }
    if (removed) removed(answer);
  });
}

}  // namespace cf
