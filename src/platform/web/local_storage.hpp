// LocalStorage: the Storage records over the page's window.localStorage. Every access is guarded:
// a browser that refuses storage (private mode, quota, disabled) reads as empty and fails writes.
#pragma once

#include "platform/storage.hpp"

namespace cf {

class LocalStorage final : public Storage {
 public:
  std::optional<std::string> get(std::string_view key) const override;
  bool set(std::string_view key, std::string_view value) override;
  void remove(std::string_view key) override;
};

}  // namespace cf
