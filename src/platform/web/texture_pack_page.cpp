#include "platform/web/texture_pack_page.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <tuple>
#include <utility>

#include "core/hash.hpp"

// Pack file decoding and the page's pack input, in web/texture_pack_glue.js.
extern "C" {
void cf_pack_decode(const char* name, const std::uint8_t* data, int size);
void cf_pack_decode_run(int kind);
void cf_pack_input_install(const char* inputId);
}

namespace {

constexpr int kStartupPack = 0;
constexpr std::string_view kDroppedPackName = "Dropped pack";

cf::TexturePackPage* thePage = nullptr;

std::uint32_t digestOf(std::span<const std::uint8_t> data) { return cf::fnv1aBytes(data.data(), data.size()); }

}  // namespace

namespace cf {

bool TexturePackPage::DecodedKey::operator<(const DecodedKey& o) const {
  return std::tie(name, digest, size) < std::tie(o.name, o.digest, o.size);
}

TexturePackPage::TexturePackPage(TexturePackPageHooks hooks, std::string_view inputId) : hooks_(std::move(hooks)) {
  thePage = this;
  store_ = std::make_unique<IdbPackStore>([this] { onStoreRead(); });
  packs_ = std::make_unique<TexturePacks>(storage_, *store_, [this](std::string_view name, std::span<const std::uint8_t> data) {
    return decoded(name, data);
  });
  packs_->onPackChange([this] {
    if (hooks_.packChanged) hooks_.packChanged(packs_->paintActiveAtlas(), packs_->activePack());
  });
  cf_pack_input_install(std::string(inputId).c_str());
}

TexturePackPage::~TexturePackPage() {
  if (thePage == this) thePage = nullptr;
}

std::optional<RgbaImage> TexturePackPage::decoded(std::string_view name, std::span<const std::uint8_t> data) const {
  const auto it = decoded_.find(DecodedKey{std::string(name), digestOf(data), data.size()});
  if (it == decoded_.end()) return std::nullopt;
  return it->second;
}

// The database has been read: the remembered pack's files go to the browser for decoding first.
void TexturePackPage::onStoreRead() {
  const std::optional<std::string> id = storage_.get(kActivePackKey);
  if (!id) return;
  const std::optional<StoredPack> record = store_->get(*id);
  if (!record || record->tiles.empty()) {
    packs_->loadActivePack();  // fails, and forgets the id
    return;
  }
  for (const auto& [tileName, data] : record->tiles)
    cf_pack_decode(tileName.c_str(), data.data(), static_cast<int>(data.size()));
  cf_pack_decode_run(kStartupPack);
}

void TexturePackPage::addFile(std::string path, std::vector<std::uint8_t> data, int w, int h, const std::uint8_t* rgba) {
  if (w > 0 && h > 0) {
    RgbaImage image{w, h, std::vector<std::uint8_t>(rgba, rgba + static_cast<std::size_t>(w) * h * 4)};
    decoded_[DecodedKey{path, digestOf(data), data.size()}] = std::move(image);
  }
  files_.push_back(PackFile{std::move(path), std::move(data)});
}

void TexturePackPage::filesDone(int kind) {
  if (kind == kStartupPack) {
    packs_->loadActivePack();
  } else {
    std::vector<std::string> paths;
    for (const PackFile& f : files_) paths.push_back(f.name);
    std::string name = defaultPackName(paths);
    if (name == kDefaultPackName) name = kDroppedPackName;
    // The line of one save: its rejections at once, the store's answer when it comes (which may
    // be before savePack returns, or long after).
    struct SaveLine {
      std::vector<PackRejection> rejected;
      std::optional<PackStoreResult> stored;
      bool returned = false;
    };
    auto line = std::make_shared<SaveLine>();
    const int save = ++saves_;
    auto show = [this, save, line] {
      // A later save owns the line by now; this answer only decided what is remembered.
      if (save == saves_ && hooks_.status)
        hooks_.status(packStatusLine(line->rejected, line->stored ? &*line->stored : nullptr));
    };
    const PackSaveResult result = packs_->savePack(name, files_, emscripten_date_now(), [line, show](const PackStoreResult& stored) {
      line->stored = stored;
      if (line->returned) show();
    });
    line->rejected = result.rejected;
    line->returned = true;
    show();
  }
  files_.clear();
  decoded_.clear();
}

}  // namespace cf

extern "C" {

// Called by the glue for each file of a load, then once at the end.
EMSCRIPTEN_KEEPALIVE void cf_pack_file(const char* path, const std::uint8_t* data, int size, int w, int h,
                                       const std::uint8_t* rgba) {
  if (!thePage || size < 0) return;
  thePage->addFile(path, std::vector<std::uint8_t>(data, data + size), w, h, rgba);
}

EMSCRIPTEN_KEEPALIVE void cf_pack_files_done(int kind) {
  if (thePage) thePage->filesDone(kind);
}

}
