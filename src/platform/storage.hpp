// Storage: the page's local storage records (key → text), behind the platform seam.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cf {

class Storage {
 public:
  virtual ~Storage() = default;
  // The stored text, or nothing when the key is absent or storage cannot be read.
  virtual std::optional<std::string> get(std::string_view key) const = 0;
  // Writes the whole record; false when the write failed (quota, private mode). Callers ignore
  // a failed write, as the game must keep running without storage.
  virtual bool set(std::string_view key, std::string_view value) = 0;
  virtual void remove(std::string_view key) = 0;
};

}  // namespace cf
