// IdbPackStore: the page's pack store, the "cairnfall.texturepacks" browser database mirrored in
// memory. The database is read once, asynchronously, at start-up; after that every read answers
// from the mirror at once, and put/remove write through in the background, each answering when
// the database has finished (or refused) that very write.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "render/texture_pack.hpp"

namespace cf {

class IdbPackStore final : public PackStore {
 public:
  // Starts reading the database; `ready` runs once the mirror holds every stored pack, or once
  // the database turned out not to open. One store per page.
  explicit IdbPackStore(std::function<void()> ready);
  ~IdbPackStore() override;
  IdbPackStore(const IdbPackStore&) = delete;
  IdbPackStore& operator=(const IdbPackStore&) = delete;

  void put(const StoredPack& pack, PackStoreAnswer answer) override;
  std::optional<StoredPack> get(std::string_view id) const override;
  std::vector<StoredPack> all() const override;
  void remove(std::string_view id, PackStoreAnswer answer) override;

  bool loaded() const { return loaded_; }
  bool openRefused() const { return openRefused_; }

  // From the glue: a stored pack being read, one of its files, the end of reading (0: the
  // database did not open, 1: read, 2: the read was refused), the outcome of one write
  // (1: done, 0: refused, 2: the database did not open).
  void beginLoaded(std::string id, std::string name, double savedAt);
  void addLoadedTile(std::string tileName, std::vector<std::uint8_t> data);
  void finishLoading(int status);
  void writeAnswered(int ticket, int outcome);

 private:
  struct Write {
    std::string id;
    bool isPut = false;
    PackStoreAnswer answer;
  };

  std::function<void()> ready_;
  std::map<std::string, StoredPack, std::less<>> packs_;
  std::set<std::string, std::less<>> changedWhileLoading_;  // local changes win over what is read
  std::optional<StoredPack> reading_;
  std::map<int, Write> writes_;  // by ticket, until the database answers
  int nextTicket_ = 1;
  bool loaded_ = false;
  bool openRefused_ = false;
};

}  // namespace cf
