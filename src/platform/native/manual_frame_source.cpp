#include "platform/native/manual_frame_source.hpp"

#include <utility>

namespace cf {

int ManualFrameSource::requestFrame(Callback callback) {
  const int id = nextId_++;
  pending_.emplace(id, std::move(callback));
  return id;
}

void ManualFrameSource::cancelFrame(int id) { pending_.erase(id); }

void ManualFrameSource::advance(double ms) {
  now_ += ms;
  // Callbacks requested during delivery wait for the next frame, as in a browser.
  auto due = std::exchange(pending_, {});
  for (auto& [id, callback] : due) callback(now_);
}

}  // namespace cf
