#include "platform/web/idb_pack_store.hpp"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

// The database side lives in web/texture_pack_glue.js.
extern "C" {
void cf_idb_open(const char* database, int version, const char* objectStore);
void cf_idb_put_begin(const char* id, const char* name, double savedAt);
void cf_idb_put_tile(const char* tileName, const std::uint8_t* data, int size);
void cf_idb_put_end();
void cf_idb_delete(const char* id);
}

namespace {
cf::IdbPackStore* theStore = nullptr;
}

namespace cf {

IdbPackStore::IdbPackStore(std::function<void()> ready) : ready_(std::move(ready)) {
  theStore = this;
  cf_idb_open(std::string(kPackDatabaseName).c_str(), kPackDatabaseVersion, std::string(kPackObjectStore).c_str());
}

IdbPackStore::~IdbPackStore() {
  if (theStore == this) theStore = nullptr;
}

std::optional<PackStoreResult> IdbPackStore::refusal() {
  if (openRefused_) return PackStoreResult{false, std::string(kPackStoreOpenRefused)};
  if (refusedPending_) {
    refusedPending_ = false;
    return PackStoreResult{false, std::string(kPackStoreRefused)};
  }
  return std::nullopt;
}

PackStoreResult IdbPackStore::put(const StoredPack& pack) {
  if (auto refused = refusal()) return *refused;
  packs_[pack.id] = pack;
  if (!loaded_) changedWhileLoading_.insert(pack.id);
  cf_idb_put_begin(pack.id.c_str(), pack.name.c_str(), pack.savedAt);
  for (const auto& [tileName, data] : pack.tiles)
    cf_idb_put_tile(tileName.c_str(), data.data(), static_cast<int>(data.size()));
  cf_idb_put_end();
  return {};
}

std::optional<StoredPack> IdbPackStore::get(std::string_view id) const {
  const auto it = packs_.find(id);
  if (it == packs_.end()) return std::nullopt;
  return it->second;
}

std::vector<StoredPack> IdbPackStore::all() const {
  std::vector<StoredPack> out;
  out.reserve(packs_.size());
  for (const auto& [id, pack] : packs_) out.push_back(pack);
  return out;
}

PackStoreResult IdbPackStore::remove(std::string_view id) {
  if (auto refused = refusal()) return *refused;
  const auto it = packs_.find(id);
  if (it != packs_.end()) packs_.erase(it);
  if (!loaded_) changedWhileLoading_.emplace(id);
  cf_idb_delete(std::string(id).c_str());
  return {};
}

void IdbPackStore::beginLoaded(std::string id, std::string name, double savedAt) {
  if (reading_ && !changedWhileLoading_.contains(reading_->id)) packs_.emplace(reading_->id, std::move(*reading_));
  reading_ = StoredPack{std::move(id), std::move(name), {}, savedAt};
}

void IdbPackStore::addLoadedTile(std::string tileName, std::vector<std::uint8_t> data) {
  if (reading_) reading_->tiles[std::move(tileName)] = std::move(data);
}

void IdbPackStore::finishLoading(int status) {
  if (reading_ && !changedWhileLoading_.contains(reading_->id)) packs_.emplace(reading_->id, std::move(*reading_));
  reading_.reset();
  changedWhileLoading_.clear();
  loaded_ = true;
  if (status == 0) openRefused_ = true;
  if (status == 2) refusedPending_ = true;
  if (ready_) ready_();
}

void IdbPackStore::writeRefused(std::string_view id, bool wasPut) {
  // The database may hold an older copy or nothing: the mirror must not promise the refused one.
  if (wasPut) {
    const auto it = packs_.find(id);
    if (it != packs_.end()) packs_.erase(it);
  }
  refusedPending_ = true;
}

}  // namespace cf

extern "C" {

EMSCRIPTEN_KEEPALIVE void cf_idb_record(const char* id, const char* name, double savedAt) {
  if (theStore) theStore->beginLoaded(id, name, savedAt);
}

EMSCRIPTEN_KEEPALIVE void cf_idb_tile(const char* tileName, const std::uint8_t* data, int size) {
  if (theStore && size >= 0) theStore->addLoadedTile(tileName, std::vector<std::uint8_t>(data, data + size));
}

EMSCRIPTEN_KEEPALIVE void cf_idb_loaded(int status) {
  if (theStore) theStore->finishLoading(status);
}

EMSCRIPTEN_KEEPALIVE void cf_idb_refused(const char* id, int wasPut) {
  if (theStore) theStore->writeRefused(id, wasPut != 0);
}

}
