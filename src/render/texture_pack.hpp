// TexturePack: a player's own images in place of atlas tiles: tile names, the checks an image
// must pass, the pack store records and the active pack that every atlas repaints from.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage.hpp"
#include "render/atlas.hpp"

namespace cf {

// Local storage record holding the active pack's id (absent when the built-in tiles are used).
inline constexpr std::string_view kActivePackKey = "cairnfall.textures";
// The browser database the page keeps packs in: one object store keyed by pack id.
inline constexpr std::string_view kPackDatabaseName = "cairnfall.texturepacks";
inline constexpr int kPackDatabaseVersion = 1;
inline constexpr std::string_view kPackObjectStore = "packs";
// What a pack store reports when it cannot be opened, or refuses a request.
inline constexpr std::string_view kPackStoreOpenRefused = "indexedDB refused to open";
inline constexpr std::string_view kPackStoreRefused = "the pack store refused that";

inline constexpr std::string_view kDefaultPackName = "TEXTURE PACK";
inline constexpr std::string_view kDefaultPackId = "texture-pack";
inline constexpr std::size_t kMaxPackIdLength = 48;

// A decoded image file: its name as chosen (folders allowed) and its pixels.
struct PackImage {
  std::string file;
  RgbaImage image;
};

struct PackRejection {
  std::string file;
  std::string why;

  friend bool operator==(const PackRejection&, const PackRejection&) = default;
};

struct TexturePack {
  std::string id;                   // slug of the name
  std::string name;                 // trimmed, or "TEXTURE PACK"
  std::map<int, RgbaImage> tiles;   // tile number → image
  int resolution = kMinTileResolution;  // largest width among the tiles
};

struct PackReading {
  std::optional<TexturePack> pack;  // nothing when no image was accepted
  std::vector<PackRejection> rejected;
};

// ---- names ----

// The name a file gives its tile: no folders, no image ending (png, jpg, jpeg, webp, bmp, gif in
// any case), trimmed, lower case, each run of spaces or hyphens one underscore.
std::string tileNameOfFile(std::string_view fileName);
// The tile a name replaces: block names ("red_sand"), "_top"/"_side" where a block's top and side
// differ ("grass_top"), and "stick_end". Nothing for other names.
std::optional<int> tileForName(std::string_view tileName);
// The name of a tile, or empty for tiles that cannot be replaced (the shaped rails, three of the
// containers, unused slots).
std::string_view tileNameOf(int tile);

// Lower case, each run of characters other than a–z and 0–9 one hyphen, at most 48 characters
// with no hyphen at either end; "texture-pack" when nothing is left.
std::string packIdFor(std::string_view name);
// The trimmed name, or "TEXTURE PACK".
std::string packNameFor(std::string_view name);
// The last folder shared by every chosen path ("packs/Stony/stone.png"), else "TEXTURE PACK".
std::string defaultPackName(std::span<const std::string> paths);

// ---- reading ----

// Why an image of that size cannot be a tile, or nothing when it can.
std::optional<std::string> imageSizeProblem(int width, int height);

// Checks each image in order; accepted ones fill the pack (a later file for the same tile wins).
// Images without pixels are skipped silently, as files that could not be decoded.
PackReading readTexturePack(std::string_view name, std::span<const PackImage> images);

// "FILE: REASON", followed by " (+n more)" when n further files were rejected; empty for none.
std::string rejectionSummary(std::span<const PackRejection> rejected);

// ---- the pack store ----

// One stored pack: the files as read, by tile name, so the pack can be rebuilt later.
struct StoredPack {
  std::string id;
  std::string name;
  std::map<std::string, std::vector<std::uint8_t>> tiles;
  double savedAt = 0;  // milliseconds since the epoch
};

struct PackStoreResult {
  bool ok = true;
  std::string error;  // kPackStoreOpenRefused or kPackStoreRefused when not ok
};

// How a store answers one write: once, when it knows the outcome of that very write.
using PackStoreAnswer = std::function<void(const PackStoreResult&)>;

// The page's browser database, or any key-value store keyed by pack id. Reads answer at once;
// writes answer through their callback, at once or later (a database answers when its
// transaction ends), and each answer speaks only of its own write.
class PackStore {
 public:
  virtual ~PackStore() = default;
  virtual void put(const StoredPack& pack, PackStoreAnswer answer) = 0;
  virtual std::optional<StoredPack> get(std::string_view id) const = 0;
  virtual std::vector<StoredPack> all() const = 0;
  virtual void remove(std::string_view id, PackStoreAnswer answer) = 0;
};

// An in-memory pack store (tests, the tool); can be made to refuse requests, or to hold its
// answers back until answerHeld, as a database that is slow to answer would.
class MemoryPackStore final : public PackStore {
 public:
  void put(const StoredPack& pack, PackStoreAnswer answer) override;
  std::optional<StoredPack> get(std::string_view id) const override;
  std::vector<StoredPack> all() const override;
  void remove(std::string_view id, PackStoreAnswer answer) override;

  bool refuseRequests = false;
  bool holdAnswers = false;
  // Gives the held answers, oldest first.
  void answerHeld();

 private:
  void answer(PackStoreAnswer& answer, PackStoreResult result);

  std::map<std::string, StoredPack, std::less<>> packs_;
  std::vector<std::pair<PackStoreAnswer, PackStoreResult>> held_;
};

struct PackListing {
  std::string id;
  std::string name;
  int tileCount = 0;

  friend bool operator==(const PackListing&, const PackListing&) = default;
};

// A file as the player chose it: name (folders allowed) and its bytes, still encoded.
struct PackFile {
  std::string name;
  std::vector<std::uint8_t> data;
};

// Turns a file's bytes into pixels; nothing when they are not an image it can read.
using ImageDecoder = std::function<std::optional<RgbaImage>(std::string_view fileName,
                                                            std::span<const std::uint8_t> data)>;

struct PackSaveResult {
  bool applied = false;  // a pack was read and is now active
  std::string id;
  std::vector<PackRejection> rejected;
};

// The line the page shows after a save: what was rejected and, once the store refused the pack,
// "not saved: " + why.
std::string packStatusLine(const std::vector<PackRejection>& rejected, const PackStoreResult* stored);

// The active pack and its listeners (every live atlas repaints on a change), with the pack store
// and the stored active id behind it. The page keeps one for the whole session.
class TexturePacks {
 public:
  TexturePacks(Storage& storage, PackStore& store, ImageDecoder decode);
  TexturePacks(const TexturePacks&) = delete;
  TexturePacks& operator=(const TexturePacks&) = delete;

  const TexturePack* activePack() const { return active_ ? &*active_ : nullptr; }
  // The active pack's resolution, or 16.
  int activeResolution() const;
  // The atlas as the active pack paints it.
  AtlasImage paintActiveAtlas() const { return paintAtlas(activePack()); }

  void setActivePack(std::optional<TexturePack> pack, bool notify = true);
  // Called after each notified change; the returned function unsubscribes.
  std::function<void()> onPackChange(std::function<void()> listener);

  // Decodes the files (skipping what cannot be decoded), reads the pack, applies it and asks the
  // store to keep it with the accepted files. `stored` hears the store's answer for this pack;
  // only a pack the store kept is remembered as active for the next start. A pack the store
  // refuses still plays for this session.
  PackSaveResult savePack(std::string_view name, std::span<const PackFile> files, double savedAt,
                          PackStoreAnswer stored = {});
  // Stored packs: newest first, then by name.
  std::vector<PackListing> listPacks() const;
  // Rebuilds a stored pack and makes it active; false when it is missing or yields no tiles.
  bool loadPack(std::string_view id);
  // At start-up: loads the remembered pack, forgetting the id when that fails.
  bool loadActivePack();
  // Deletes a stored pack; once the store agreed, a remembered id is forgotten and, if it was
  // active, the built-in tiles return.
  void removePack(std::string_view id, PackStoreAnswer removed = {});

 private:
  void notify();

  Storage& storage_;
  PackStore& store_;
  ImageDecoder decode_;
  std::optional<TexturePack> active_;
  std::map<int, std::function<void()>> listeners_;
  int nextListener_ = 0;
};

}  // namespace cf
