// MemoryStorage: an in-memory Storage for tests and the headless tool; can be made to refuse writes.
#pragma once

#include <map>

#include "platform/storage.hpp"

namespace cf {

class MemoryStorage final : public Storage {
 public:
  std::optional<std::string> get(std::string_view key) const override {
    auto it = records_.find(std::string(key));
    if (it == records_.end()) return std::nullopt;
    return it->second;
  }
  bool set(std::string_view key, std::string_view value) override {
    if (failWrites) return false;
    records_[std::string(key)] = std::string(value);
    return true;
  }
  void remove(std::string_view key) override { records_.erase(std::string(key)); }

  bool failWrites = false;  // simulates a full or locked store

 private:
  std::map<std::string, std::string> records_;
};

}  // namespace cf
