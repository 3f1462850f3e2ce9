/*
 * Mirrors the browser pack database in memory and exchanges C calls with JavaScript glue in both
 * directions. Start-up reading arrives as a record call, then tile calls for that record, then one
 * loaded call. A record is committed to the mirror when the next record begins or loading ends.
 * Writes change the mirror at once and send the pack or deletion to the glue under a ticket. Each
 * answer callback waits in writes_ until the glue reports that ticket's outcome.
 */
#include "platform/web/idb_pack_store.hpp"

#include <emscripten/emscripten.h>

#include <string>
#include <utility>

// The database side lives in web/texture_pack_glue.js.
extern "C" {
void cf_idb_open(const char* database, int version, const char* objectStore);
void cf_idb_put_begin(const char* id, const char* name, double savedAt);
void cf_idb_put_tile(const char* tileName, const std::uint8_t* data, int size);
void cf_idb_put_end(int ticket);
void cf_idb_delete(const char* id, int ticket);
}

namespace {
// The store the exported callbacks deliver to; each constructor overwrites it, so the newest store
// takes over.
cf::IdbPackStore* theStore = nullptr;
}

namespace cf {

IdbPackStore::IdbPackStore(std::function<void()> ready) : ready_(std::move(ready)) {
  theStore = this;
  // The string_view constants are copied into std::strings to get null-terminated text.
  cf_idb_open(std::string(kPackDatabaseName).c_str(), kPackDatabaseVersion, std::string(kPackObjectStore).c_str());
}

IdbPackStore::~IdbPackStore() {
  if (theStore == this) theStore = nullptr;
}

void IdbPackStore::put(const StoredPack& pack, PackStoreAnswer answer) {
  // Once the database has refused to open, writes fail at once and the mirror is left unchanged.
  if (openRefused_) {
    if (answer) answer({false, std::string(kPackStoreOpenRefused)});
    return;
  }
  packs_[pack.id] = pack;
  // While loading, the id is marked so a copy read later from the database cannot replace this
  // local write.
  if (!loaded_) changedWhileLoading_.insert(pack.id);
  const int ticket = nextTicket_++;
  writes_[ticket] = Write{pack.id, true, std::move(answer)};
  // A put goes out as begin, one call per tile, then end; only the end carries the ticket its
  // answer will name.
  cf_idb_put_begin(pack.id.c_str(), pack.name.c_str(), pack.savedAt);
  for (const auto& [tileName, data] : pack.tiles)
    cf_idb_put_tile(tileName.c_str(), data.data(), static_cast<int>(data.size()));
  cf_idb_put_end(ticket);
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

void IdbPackStore::remove(std::string_view id, PackStoreAnswer answer) {
  if (openRefused_) {
    if (answer) answer({false, std::string(kPackStoreOpenRefused)});
    return;
  }
  const auto it = packs_.find(id);
  // The delete is sent even when the mirror has no such id, so a copy held by the database is
  // still removed.
  if (it != packs_.end()) packs_.erase(it);
  if (!loaded_) changedWhileLoading_.emplace(id);
  const int ticket = nextTicket_++;
  writes_[ticket] = Write{std::string(id), false, std::move(answer)};
  cf_idb_delete(std::string(id).c_str(), ticket);
}

void IdbPackStore::beginLoaded(std::string id, std::string name, double savedAt) {
  // A record is committed only when the next begins, since its tiles arrive in between. Marked ids
  // are dropped, and emplace keeps any entry already present.
  if (reading_ && !changedWhileLoading_.contains(reading_->id)) packs_.emplace(reading_->id, std::move(*reading_));
  reading_ = StoredPack{std::move(id), std::move(name), {}, savedAt};
}

void IdbPackStore::addLoadedTile(std::string tileName, std::vector<std::uint8_t> data) {
  if (reading_) reading_->tiles[std::move(tileName)] = std::move(data);
}

void IdbPackStore::finishLoading(int status) {
  // The last record is committed here, because no further begin follows it. Clearing the marks
  // ends their protection.
  if (reading_ && !changedWhileLoading_.contains(reading_->id)) packs_.emplace(reading_->id, std::move(*reading_));
  reading_.reset();
  changedWhileLoading_.clear();
  loaded_ = true;
  // A refused read leaves the mirror empty; writes still answer for themselves.
  if (status == 0) openRefused_ = true;
  // ready runs for every status, so start-up proceeds even when the database did not open. Status
  // 2 leaves openRefused_ false, so later writes still reach the database.
  if (ready_) ready_();
}

void IdbPackStore::writeAnswered(int ticket, int outcome) {
  const auto it = writes_.find(ticket);
  // An unknown or already answered ticket is ignored.
  if (it == writes_.end()) return;
  Write write = std::move(it->second);
  writes_.erase(it);
  PackStoreResult result;
  if (outcome != 1) {
    // Outcome 2 answers kPackStoreOpenRefused and sets openRefused_, so later puts and removes
    // fail at once. Outcome 0 answers kPackStoreRefused. Outcome 1 keeps the default-constructed
    // result.
    result = {false, std::string(outcome == 2 ? kPackStoreOpenRefused : kPackStoreRefused)};
    if (outcome == 2) openRefused_ = true;
    // The database may hold an older copy or nothing: the mirror must not promise this one.
    if (write.isPut) {
      const auto kept = packs_.find(write.id);
      if (kept != packs_.end()) packs_.erase(kept);
    }
  }
  if (write.answer) write.answer(result);
}

}  // namespace cf

extern "C" {

EMSCRIPTEN_KEEPALIVE void cf_idb_record(const char* id, const char* name, double savedAt) {
  if (theStore) theStore->beginLoaded(id, name, savedAt);
}

EMSCRIPTEN_KEEPALIVE void cf_idb_tile(const char* tileName, const std::uint8_t* data, int size) {
  // Negative sizes are dropped. The bytes are copied into the vector, so the glue's buffer is not
  // needed after the call.
  if (theStore && size >= 0) theStore->addLoadedTile(tileName, std::vector<std::uint8_t>(data, data + size));
}

EMSCRIPTEN_KEEPALIVE void cf_idb_loaded(int status) {
  if (theStore) theStore->finishLoading(status);
}

EMSCRIPTEN_KEEPALIVE void cf_idb_answer(int ticket, int outcome) {
  if (theStore) theStore->writeAnswered(ticket, outcome);
}

}
