/*
 * Keeps an ordered list of named claims on a free pointer. Every claim, release or clear goes
 * through apply, which mirrors the freed state to the page each time. It passes a lock or unlock
 * to the attached host only when that state differs from the last one sent.
 */
#include "game/input/cursor_claims.hpp"

#include <algorithm>
#include <utility>

namespace cf {

CursorClaims::CursorClaims(std::function<void(bool free)> showCursorMode)
    : showCursorMode_(std::move(showCursorMode)) {}

void CursorClaims::claim(std::string_view name) {
  // A repeated claim by the same name is ignored, so one release always undoes it.
  if (has(name)) return;
  claims_.emplace_back(name);
  apply();
}

void CursorClaims::release(std::string_view name) {
  const auto it = std::find(claims_.begin(), claims_.end(), name);
  if (it == claims_.end()) return;
  claims_.erase(it);
  apply();
}

void CursorClaims::releaseAll() {
  if (claims_.empty()) return;
  claims_.clear();
  apply();
}

bool CursorClaims::has(std::string_view name) const {
  return std::find(claims_.begin(), claims_.end(), name) != claims_.end();
}

void CursorClaims::attach(CursorHost host) {
  host_ = std::move(host);
  attached_ = true;
  // When no claim is held, nothing is locked here; locking waits for the next change through
  // apply.
  if (free()) {
    applied_ = true;
    if (host_.unlock) host_.unlock();
  }
}

void CursorClaims::detach() {
  host_ = {};
  attached_ = false;
  claims_.clear();
  applied_ = false;
  if (showCursorMode_) showCursorMode_(false);
}

void CursorClaims::apply() {
  const bool nowFree = free();
  if (showCursorMode_) showCursorMode_(nowFree);
  // Only a change is passed on: locking again while already locked would re-prompt the browser.
  if (nowFree == applied_) return;
  applied_ = nowFree;
  if (!attached_) return;
  if (nowFree) {
    if (host_.unlock) host_.unlock();
  } else if (host_.lock && host_.canLock && host_.canLock()) {
    host_.lock();
  }
}

}  // namespace cf
