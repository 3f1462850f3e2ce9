/*
 * Checks how a texture pack is read from image files and kept across sessions. Free functions turn
 * file names into tile names, look tiles up by name, give word-for-word rejection reasons, and
 * derive pack ids and display names; readTexturePack combines them into a pack plus a list of
 * rejections. The TexturePacks session sits over a key-value MemoryStorage, which remembers the
 * active pack id, and a MemoryPackStore, which holds saved packs and can refuse or hold its
 * answers. A stub decoder reads image sizes from file text. Saving applies a pack at once, but the
 * active id is stored only after the store accepts the save and only if that pack is still the one
 * in play.
 */
#include "render/texture_pack.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/native/memory_storage.hpp"

namespace cf {
namespace {

// Every byte starts at 255 and then each red channel is set, so rgba[0] shows which source image a
// tile came from.
RgbaImage sized(int w, int h, std::uint8_t red = 0) {
  RgbaImage img{w, h, {}};
  img.rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
  for (std::size_t i = 0; i < img.rgba.size(); i += 4) img.rgba[i] = red;
  return img;
}

TEST(TexturePack, FileNamesBecomeTileNames) {
  const struct {
    const char* file;
    const char* tileName;
  } cases[] = {
      {"Red Sand.PNG", "red_sand"},
      {"pack/blocks/grass_top.png", "grass_top"},
      {"C:\\packs\\Stony\\stone.webp", "stone"},
      {"  Mossy -- Stone .jpeg", "mossy_stone"},
      {"piston facing east.GIF", "piston_facing_east"},
      {"stone.bmp.png", "stone.bmp"},  // one ending only
      {"stone.txt", "stone.txt"},
      {"Cut-Diamond.Jpg", "cut_diamond"},
  };
  // The rows show lowercasing, directory stripping on both slash kinds, runs of spaces and hyphens
  // collapsing to one underscore, and one image ending removed; an ending such as .txt stays.
  for (const auto& c : cases) EXPECT_EQ(tileNameOfFile(c.file), c.tileName) << c.file;
}

TEST(TexturePack, TileNamesComeFromTheBlockTable) {
  const struct {
    const char* name;
    int tile;  // -1: no such tile
  } cases[] = {
      {"red_sand", 32},     {"grass_top", 0},    {"grass_side", 1},      {"grass", -1},
      {"stone", 3},         {"diamond", 12},     {"water", 14},          {"lava", 13},
      {"rail", 16},         {"container", 52},   {"torch_top", 80},      {"torch_side", 23},
      {"stick_top", 81},    {"stick_side", 48},  {"stick_end", 82},      {"piston_facing_east", 68},
      {"piston_head_north", 79}, {"moss", 62},   {"air", -1},            {"Stone", -1},
  };
  // Lookup is exact and case-sensitive: "Stone" finds nothing, and "grass" is only a prefix of
  // grass_top and grass_side.
  for (const auto& c : cases) {
    const std::optional<int> tile = tileForName(c.name);
    EXPECT_EQ(tile.value_or(-1), c.tile) << c.name;
  }
  // The shaped rails and the other containers share a name whose lowest id wins: not replaceable.
  for (const int tile : {24, 25, 26, 27, 28, 29, 53, 54, 55, 83, 95})
    EXPECT_TRUE(tileNameOf(tile).empty()) << tile;
  EXPECT_EQ(tileNameOf(32), "red_sand");
}

TEST(TexturePack, RejectionReasonsWordForWord) {
  const struct {
    const char* file;
    int width;
    int height;
    const char* why;  // nullptr: accepted
  } cases[] = {
      {"Red Sand.PNG", 16, 16, nullptr},
      {"stone.png", 128, 128, nullptr},
      {"grass.png", 16, 16, "no texture called \"grass\" in this game"},
      {"stone.png", 24, 24, "24x24 is not a power of two — 16, 32, 64 or 128"},
      {"stone.png", 256, 256, "256x256 is bigger than 128 — the atlas stops there"},
      {"stone.png", 8, 8, "8x8 is smaller than 16 — that is already one pixel"},
      {"stone.png", 16, 32, "16x32 is not square"},
      {"stone.png", 48, 48, "48x48 is not a power of two — 16, 32, 64 or 128"},
  };
  for (const auto& c : cases) {
    // With a single image, any rejection leaves no pack at all.
    const PackImage images[] = {{c.file, sized(c.width, c.height)}};
    const PackReading r = readTexturePack("pack", images);
    if (c.why) {
      EXPECT_FALSE(r.pack) << c.file;
      ASSERT_EQ(r.rejected.size(), 1u) << c.file;
      // The rejection must match exactly, file and reason both.
      EXPECT_EQ(r.rejected[0], (PackRejection{c.file, c.why}));
    } else {
      EXPECT_TRUE(r.pack) << c.file;
      EXPECT_TRUE(r.rejected.empty()) << c.file;
    }
  }
}

// The same Stony Pack inputs give the checks below.
TEST(TexturePack, ReadingBuildsThePackFromTheAcceptedImages) {
  const PackImage images[] = {
      {"Stony Pack/stone.png", sized(16, 16, 1)},
      {"Stony Pack/Red Sand.png", sized(64, 64)},
      {"Stony Pack/grass.png", sized(16, 16)},
      {"Stony Pack/dirt.png", sized(256, 256)},
      {"Stony Pack/STONE.jpg", sized(32, 32, 2)},  // a later file for the same tile wins
      {"Stony Pack/broken.png", RgbaImage{16, 16, {}}},  // no pixels: skipped without a reason
  };
  // Surrounding spaces are trimmed from the name, and the id is the lowercased, hyphenated form.
  const PackReading r = readTexturePack("  Stony Pack  ", images);
  ASSERT_TRUE(r.pack);
  EXPECT_EQ(r.pack->id, "stony-pack");
  EXPECT_EQ(r.pack->name, "Stony Pack");
  // Stone is first accepted at 16, then replaced by STONE.jpg at 32 (tile names are lowercased),
  // and Red Sand is accepted at 64. Grass has no tile and dirt is too large, and both are
  // rejected. The pixel-less image is dropped with no entry, so two tiles and two rejections
  // remain, at resolution 64.
  EXPECT_EQ(r.pack->resolution, 64);
  ASSERT_EQ(r.pack->tiles.size(), 2u);
  EXPECT_EQ(r.pack->tiles.at(3).width, 32);
  EXPECT_EQ(r.pack->tiles.at(3).rgba[0], 2);
  EXPECT_EQ(r.pack->tiles.at(32).width, 64);
  ASSERT_EQ(r.rejected.size(), 2u);
  EXPECT_EQ(r.rejected[0].file, "Stony Pack/grass.png");
  EXPECT_EQ(r.rejected[1].file, "Stony Pack/dirt.png");
  // The summary is the first rejection followed by a count of the others.
  EXPECT_EQ(rejectionSummary(r.rejected), "Stony Pack/grass.png: no texture called \"grass\" in this game (+1 more)");

  // The resolution is that of the tiles kept: a large image a later file replaced does not count,
  // or the pack would load back at another resolution than it played at.
  const PackImage replaced[] = {{"P/stone.png", sized(128, 128)}, {"P/stone.png", sized(16, 16)}};
  // Only the 16-pixel stone survives, so the pack resolution is 16.
  EXPECT_EQ(readTexturePack("P", replaced).pack->resolution, 16);

  const PackRejection one[] = {{"a.png", "24x24 is not square"}};
  EXPECT_EQ(rejectionSummary(one), "a.png: 24x24 is not square");
  // No rejections give an empty summary.
  EXPECT_EQ(rejectionSummary({}), "");
}

TEST(TexturePack, IdsAndNames) {
  const struct {
    std::string name;
    const char* id;
    const char* displayName;
  } cases[] = {
      {"My Pack!", "my-pack", "My Pack!"},
      {"  --Hello__World--  ", "hello-world", "--Hello__World--"},
      {"", "texture-pack", "TEXTURE PACK"},
      {"   ", "texture-pack", "TEXTURE PACK"},
      {"!!!", "texture-pack", "!!!"},
      {"Ünïcode Pack 2", "n-code-pack-2", "Ünïcode Pack 2"},
      {std::string(60, 'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr},
      // Cut to 48 characters first, then trimmed: an id never ends in a hyphen.
      {std::string(47, 'a') + " b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr},
      {"--" + std::string(47, 'a') + "!!b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", nullptr},
  };
  for (const auto& c : cases) {
    // Ids lowercase, turn each run of other characters into one hyphen, and trim the ends.
    // Non-ASCII letters count as separators, which gives "n-code-pack-2". A name with nothing left
    // falls back to "texture-pack", and ids are capped at 48 characters. The display name is only
    // trimmed, falling back to "TEXTURE PACK" when blank.
    EXPECT_EQ(packIdFor(c.name), c.id) << c.name;
    if (c.displayName) {
      EXPECT_EQ(packNameFor(c.name), c.displayName) << c.name;
    }
  }
}

TEST(TexturePack, DefaultNameIsTheLastSharedFolder) {
  const struct {
    std::vector<std::string> paths;
    const char* name;
  } cases[] = {
      {{"Stony/stone.png", "Stony/dirt.png"}, "Stony"},
      {{"packs/Stony/stone.png", "packs/Stony/blocks/dirt.png"}, "Stony"},
      {{"a/b/x.png", "a/c/y.png"}, "a"},
      {{"a/x.png", "b/y.png"}, "TEXTURE PACK"},
      {{"stone.png"}, "TEXTURE PACK"},
      {{}, "TEXTURE PACK"},
  };
  // The name is the last folder every path shares: "packs/Stony/stone.png" and
  // "packs/Stony/blocks/dirt.png" give "Stony". No shared folder, or no paths, gives "TEXTURE
  // PACK".
  for (const auto& c : cases) EXPECT_EQ(defaultPackName(c.paths), c.name) << c.paths.size();
}

// Test files hold their size as text ("32x32"); anything else does not decode.
std::optional<RgbaImage> decodeSizeText(std::string_view, std::span<const std::uint8_t> data) {
  // The stub decoder ignores the file name and reads only the bytes.
  const std::string text(data.begin(), data.end());
  int w = 0, h = 0;
  // Both numbers must parse and each side must be 1 to 512; otherwise the file does not decode.
  if (std::sscanf(text.c_str(), "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0 || w > 512 || h > 512) return std::nullopt;
  return sized(w, h);
}

PackFile file(std::string name, std::string content) { return {std::move(name), {content.begin(), content.end()}}; }

// Members are built in declaration order, so storage and store exist before packs is built over
// them. unsubscribe is initialised last, from packs. changes counts the pack-change notifications.
struct Packs {
  MemoryStorage storage;
  MemoryPackStore store;
  TexturePacks packs{storage, store, decodeSizeText};
  int changes = 0;
  std::function<void()> unsubscribe = packs.onPackChange([this] { ++changes; });
};

TEST(TexturePack, SavingStoresRemembersAndAppliesThePack) {
  Packs p;
  const std::vector<PackFile> files = {file("Stony/stone.png", "64x64"), file("Stony/grass.png", "16x16"),
                                       file("Stony/junk.png", "not an image"), file("Stony/dirt.png", "16x16")};
  std::optional<PackStoreResult> answer;
  // The store answers at once here, so the callback has already run by the time savePack returns.
  const PackSaveResult r = p.packs.savePack("Stony", files, 1000, [&](const PackStoreResult& a) { answer = a; });
  EXPECT_TRUE(r.applied);
  ASSERT_TRUE(answer);
  EXPECT_TRUE(answer->ok);
  EXPECT_EQ(r.id, "stony");
  // junk.png does not decode, and like the pixel-less image earlier it produces no rejection; only
  // grass.png is listed.
  EXPECT_EQ(r.rejected, (std::vector<PackRejection>{{"Stony/grass.png", "no texture called \"grass\" in this game"}}));
  // The store answered ok and this pack is the active one, so its id is remembered for the next
  // start.
  EXPECT_EQ(p.storage.get(kActivePackKey), "stony");
  EXPECT_EQ(p.changes, 1);
  ASSERT_NE(p.packs.activePack(), nullptr);
  EXPECT_EQ(p.packs.activeResolution(), 64);
  const AtlasImage atlas = p.packs.paintActiveAtlas();
  EXPECT_EQ(atlas.width, 1024);
  EXPECT_EQ(atlas.height, 384);

  const std::optional<StoredPack> stored = p.store.get("stony");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "Stony");
  EXPECT_EQ(stored->savedAt, 1000);
  // The store keeps the accepted files' original bytes, keyed by tile name, not decoded pixels.
  ASSERT_EQ(stored->tiles.size(), 2u);  // the accepted files, as read, by tile name
  EXPECT_EQ(std::string(stored->tiles.at("stone").begin(), stored->tiles.at("stone").end()), "64x64");
  EXPECT_TRUE(stored->tiles.contains("dirt"));
}

TEST(TexturePack, NothingAcceptedMeansNoPack) {
  Packs p;
  const std::vector<PackFile> files = {file("grass.png", "16x16"), file("stone.png", "24x24")};
  // Nothing is accepted, so the save applies nothing, writes nothing to the store, sends no
  // notification, and the resolution stays at the built-in 16.
  const PackSaveResult r = p.packs.savePack("Bad", files, 1);
  EXPECT_FALSE(r.applied);
  EXPECT_EQ(r.rejected.size(), 2u);
  EXPECT_EQ(p.packs.activePack(), nullptr);
  EXPECT_EQ(p.packs.activeResolution(), 16);
  EXPECT_TRUE(p.store.all().empty());
  EXPECT_EQ(p.changes, 0);
}

TEST(TexturePack, ARefusedSaveStillAppliesForThisSession) {
  Packs p;
  p.store.refuseRequests = true;
  const std::vector<PackFile> files = {file("stone.png", "32x32")};
  std::optional<PackStoreResult> answer;
  const PackSaveResult r = p.packs.savePack("Stony", files, 1, [&](const PackStoreResult& a) { answer = a; });
  EXPECT_TRUE(r.applied);
  ASSERT_TRUE(answer);
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->error, "the pack store refused that");
  EXPECT_EQ(packStatusLine(r.rejected, &*answer), "not saved: the pack store refused that");
  // The refused pack is still applied for this session, at 32, but its id is not remembered.
  EXPECT_EQ(p.packs.activeResolution(), 32);
  EXPECT_FALSE(p.storage.get(kActivePackKey));  // nothing to load at the next start
}

// A store that answers late: each answer belongs to its own save, and nothing is reported or
// remembered before it comes.
TEST(TexturePack, LateAnswersGoToTheSaveTheyBelongTo) {
  Packs p;
  // With holdAnswers set, the store's answers wait until answerHeld releases them.
  p.store.holdAnswers = true;
  p.store.refuseRequests = true;
  const std::vector<PackFile> stone = {file("stone.png", "32x32")};
  std::vector<std::pair<std::string, bool>> answers;
  p.packs.savePack("First", stone, 1, [&](const PackStoreResult& a) { answers.emplace_back("first", a.ok); });
  EXPECT_TRUE(answers.empty());  // nothing said before the store answered
  EXPECT_FALSE(p.storage.get(kActivePackKey));
  p.store.answerHeld();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (std::pair<std::string, bool>{"first", false}));

  // The next save is kept; the earlier refusal is not blamed on it.
  p.store.refuseRequests = false;
  p.packs.savePack("Second", stone, 2, [&](const PackStoreResult& a) { answers.emplace_back("second", a.ok); });
  EXPECT_FALSE(p.storage.get(kActivePackKey));
  p.store.answerHeld();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1], (std::pair<std::string, bool>{"second", true}));
  // The id is written only once the held answer says the save was kept.
  EXPECT_EQ(p.storage.get(kActivePackKey), "second");

  // A late "kept" for a pack no longer in play does not make it the one the next start loads.
  p.packs.savePack("Third", stone, 3);
  p.store.refuseRequests = true;
  p.packs.savePack("Fourth", stone, 4);
  // Third's ok answer and Fourth's refusal arrive together, after Fourth has taken over. Neither
  // writes its id, so the remembered id stays "second".
  p.store.answerHeld();
  EXPECT_EQ(p.packs.activePack()->id, "fourth");
  EXPECT_EQ(p.storage.get(kActivePackKey), "second");
}

TEST(TexturePack, ListingIsNewestFirstThenByName) {
  Packs p;
  const std::vector<PackFile> one = {file("stone.png", "16x16")};
  const std::vector<PackFile> two = {file("stone.png", "16x16"), file("dirt.png", "16x16")};
  p.packs.savePack("Beta", one, 100);
  p.packs.savePack("Alpha", two, 100);
  p.packs.savePack("Gamma", one, 300);
  // Sorted by save time, newest first, with ties broken by name; the third field is the number of
  // tiles.
  EXPECT_EQ(p.packs.listPacks(),
            (std::vector<PackListing>{{"gamma", "Gamma", 1}, {"alpha", "Alpha", 2}, {"beta", "Beta", 1}}));
}

TEST(TexturePack, LoadingAtStartUp) {
  Packs p;
  const std::vector<PackFile> files = {file("stone.png", "32x32")};
  p.packs.savePack("Stony", files, 1);

  // A fresh session over the same stores picks the remembered pack up again.
  TexturePacks next(p.storage, p.store, decodeSizeText);
  // A fresh TexturePacks reads the remembered id from storage and loads that pack from the store.
  EXPECT_TRUE(next.loadActivePack());
  ASSERT_NE(next.activePack(), nullptr);
  EXPECT_EQ(next.activePack()->id, "stony");
  EXPECT_TRUE(next.activePack()->tiles.contains(3));

  // A remembered id whose pack is gone is forgotten, and the built-in tiles stay.
  p.storage.set(kActivePackKey, "vanished");
  TexturePacks third(p.storage, p.store, decodeSizeText);
  EXPECT_FALSE(third.loadActivePack());
  EXPECT_EQ(third.activePack(), nullptr);
  // A remembered id with no stored pack is erased, so the failed lookup is not tried again at the
  // next start.
  EXPECT_FALSE(p.storage.get(kActivePackKey));
  EXPECT_FALSE(third.loadPack("vanished"));
}

TEST(TexturePack, RemovingTheActivePackReturnsToTheBuiltInTiles) {
  Packs p;
  const std::vector<PackFile> files = {file("stone.png", "32x32")};
  p.packs.savePack("Stony", files, 1);
  p.packs.savePack("Other", files, 2);
  ASSERT_EQ(p.changes, 2);

  // This expects the removal callback to run before removePack returns, which holds while the
  // store is not holding answers.
  const auto removeOk = [&p](std::string_view id) {
    bool ok = false;
    p.packs.removePack(id, [&ok](const PackStoreResult& a) { ok = a.ok; });
    return ok;
  };
  EXPECT_TRUE(removeOk("stony"));  // not the active one
  EXPECT_EQ(p.packs.activePack()->id, "other");
  // Removing a pack other than the active one sends no notification.
  EXPECT_EQ(p.changes, 2);

  EXPECT_TRUE(removeOk("other"));
  EXPECT_EQ(p.packs.activePack(), nullptr);
  EXPECT_FALSE(p.storage.get(kActivePackKey));
  // Removing the active pack clears the remembered id and notifies once.
  EXPECT_EQ(p.changes, 3);
  EXPECT_TRUE(p.packs.listPacks().empty());

  p.unsubscribe();
  p.packs.setActivePack(std::nullopt);
  // Once unsubscribed, the counter no longer moves, whatever setActivePack is given.
  EXPECT_EQ(p.changes, 3);
  p.packs.setActivePack(std::nullopt, false);
  EXPECT_EQ(p.changes, 3);
}

}  // namespace
}  // namespace cf
