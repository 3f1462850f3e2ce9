// TexturePackPage: the page's texture packs: the pack database, the remembered pack restored at
// start-up, and a player's images (dropped on the page or chosen on the pack input) decoded by
// the browser, saved, applied and reported in the status line.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/web/idb_pack_store.hpp"
#include "platform/web/local_storage.hpp"
#include "render/texture_pack.hpp"

namespace cf {

struct TexturePackPageHooks {
  // The atlas the active pack paints; runs on every change of the active pack.
  std::function<void(const AtlasImage&, const TexturePack* active)> packChanged;
  // The text of the status line under the pack input.
  std::function<void(const std::string&)> status;
};

class TexturePackPage {
 public:
  // One per page: the browser's callbacks reach the instance made last.
  TexturePackPage(TexturePackPageHooks hooks, std::string_view inputId);
  ~TexturePackPage();
  TexturePackPage(const TexturePackPage&) = delete;
  TexturePackPage& operator=(const TexturePackPage&) = delete;

  TexturePacks& packs() { return *packs_; }

  // From the glue: one file of a load (w = 0 when it could not be decoded), then the end of it.
  void addFile(std::string path, std::vector<std::uint8_t> data, int w, int h, const std::uint8_t* rgba);
  void filesDone(int kind);

 private:
  struct DecodedKey {
    std::string name;
    std::uint32_t digest;
    std::size_t size;
    bool operator<(const DecodedKey& o) const;
  };

  void onStoreRead();
  std::optional<RgbaImage> decoded(std::string_view name, std::span<const std::uint8_t> data) const;

  TexturePackPageHooks hooks_;
  LocalStorage storage_;
  std::unique_ptr<IdbPackStore> store_;
  std::unique_ptr<TexturePacks> packs_;
  std::map<DecodedKey, RgbaImage> decoded_;
  std::vector<PackFile> files_;
  int saves_ = 0;  // numbers the saves, so a late answer only speaks for its own
};

}  // namespace cf
