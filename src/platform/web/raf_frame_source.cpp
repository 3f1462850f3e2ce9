/*
 * Each frame request is a heap Pending that holds its owner and callback and serves as
 * requestAnimationFrame's user data. pending_ maps the returned ids to these objects so they can
 * be cancelled and freed. A Pending is deleted in exactly one place: onFrame when its frame fires,
 * cancelFrame, or the destructor.
 */
#include "platform/web/raf_frame_source.hpp"

#include <emscripten/html5.h>

#include <utility>

namespace cf {

RafFrameSource::~RafFrameSource() {
  for (auto& [id, p] : pending_) {
    emscripten_cancel_animation_frame(p->rafId);
    delete p;
  }
}

int RafFrameSource::onFrame(double time, void* userData) {
  auto* p = static_cast<Pending*>(userData);
  RafFrameSource* owner = p->owner;
  // The frame knows only its Pending and not its id, so the map is searched by pointer.
  for (auto it = owner->pending_.begin(); it != owner->pending_.end(); ++it) {
    if (it->second == p) {
      owner->pending_.erase(it);
      break;
    }
  }
  // The callback is moved out and the Pending freed before the call, so the callback may request
  // or cancel frames.
  Callback cb = std::move(p->callback);
  delete p;
  cb(time);
  return EM_FALSE;  // one callback per request
}

int RafFrameSource::requestFrame(Callback callback) {
  const int id = nextId_++;
  auto* p = new Pending{this, 0, std::move(callback)};
  p->rafId = emscripten_request_animation_frame(&RafFrameSource::onFrame, p);
  pending_.emplace(id, p);
  return id;
}

void RafFrameSource::cancelFrame(int id) {
  auto it = pending_.find(id);
  if (it == pending_.end()) return;
  emscripten_cancel_animation_frame(it->second->rafId);
  delete it->second;
  pending_.erase(it);
}

double RafFrameSource::nowMs() const { return emscripten_performance_now(); }

}  // namespace cf
