/*
 * Runs one room's connection to a relay as a small state machine driven by tick(). start() resets
 * the relay index and retry count and dials, and each dial() throws away the socket, probe, lock
 * check and retry timer left by the attempt before it. A socket that fails or drops goes to
 * fail(), which probes that relay. The probe's answer either moves on to the next relay not yet
 * marked out of quota or starts a room-info lock check, and the lock check's answer may schedule
 * the next dial. setState reports only real changes to onStatus, together with the current relay.
 */
#include "net/relay_dialer.hpp"

#include "net/relay_prefs.hpp"

namespace cf {

// RelayState::off breaks out to the shared "IDLE" return, which also covers any value outside the
// enum.
std::string_view relayStatusWord(RelayState state) {
  switch (state) {
    case RelayState::online: return "IN USE";
    case RelayState::connecting: return "CONNECTING…";
    case RelayState::failed: return "NOT CONNECTED";
    case RelayState::off: break;
  }
  return "IDLE";
}

std::string_view relayStateName(RelayState state) {
  switch (state) {
    case RelayState::online: return "online";
    case RelayState::connecting: return "connecting";
    case RelayState::failed: return "failed";
    case RelayState::off: break;
  }
  return "off";
}

// An index past the end, which includes an empty relay list, yields an empty string rather than
// throwing.
std::string RelayDialer::relay() const { return relayIdx_ < relays_.size() ? relays_[relayIdx_] : std::string(); }

void RelayDialer::setState(RelayState s) {
  // Equal states return early, so onStatus fires once per transition; a second fail() while
  // already failed reports nothing.
  if (s == state_) return;
  state_ = s;
  if (onStatus) onStatus(s, relay());
}

void RelayDialer::start(std::string code, std::optional<std::string> lockKey) {
  code_ = std::move(code);
  lockKey_ = std::move(lockKey);
  relayIdx_ = 0;
  retries_ = 0;
  dial();
}

void RelayDialer::dial() {
  // The generation counter is also bumped by stop(), so it counts every abandoned attempt.
  ++dialSeq_;
  // A new generation: whatever the last dial left pending goes with it.
  socket_.reset();
  probe_.reset();
  lockCheck_.reset();
  retryAt_.reset();
  if (relays_.empty()) {
    setState(RelayState::failed);
    return;
  }
  // The index can run past the end if setRelays shrank the list, so it wraps to the first relay.
  if (relayIdx_ >= relays_.size()) relayIdx_ = 0;
  socket_ = net_.dial(relayJoinUrl(relay(), code_, lockKey_));
  // No probe or retry is set up on this path, so nothing further happens until start() is called
  // again.
  if (!socket_) {
    setState(RelayState::failed);
    return;
  }
  // Checked in tick() only while the state is still connecting.
  openDeadline_ = net_.now() + kRelayOpenTimeoutMs;
  setState(RelayState::connecting);
}

void RelayDialer::fail(bool drop) {
  socket_.reset();
  lastWasDrop_ = drop;
  setState(RelayState::failed);
  // Probes the relay that just failed; its answer arrives through tick() and afterProbe().
  probe_ = std::make_unique<RelayProbe>(net_, relay());
}

void RelayDialer::afterProbe(const ProbeResult& probe) {
  probe_.reset();
  if (state_ == RelayState::off) return;
  if (probe.kind == ProbeKind::outOfQuota) {
    const std::string spentRelay = relay();
    spent_.insert(spentRelay);
    // Skips relays already marked spent: with relays [A, B, C], index 0 and B spent, next becomes
    // 2 and C is dialled.
    std::size_t next = relayIdx_ + 1;
    while (next < relays_.size() && spent_.contains(relays_[next])) ++next;
    if (next < relays_.size()) {
      relayIdx_ = next;
      retries_ = 0;
      notice_ = "relay " + relayLabel(spentRelay) + " is out of quota — trying " + relayLabel(relays_[next]);
      dial();
      return;
    }
  }
  // Reached for any other probe kind, or when every later relay is spent; the lock check asks the
  // same relay about the room.
  lockCheck_ = std::make_unique<RoomInfoRequest>(net_, relay(), code_);
}

void RelayDialer::afterLockCheck(const RoomInfo& info) {
  lockCheck_.reset();
  if (info.ok) {
    relayLockState_ = info.locked;
    // The refusal text is set only while not online, and it waits for takeLockRefusal().
    if (info.locked && state_ != RelayState::online) {
      lockRefused_ = lockKey_ ? "This room is locked and your saved key was refused — the host may have re-locked it. "
                                "Ask for a fresh invite link."
                              : "This room is locked. Ask the host for the invite link: it carries the key the relay wants.";
    }
  }
  // After a drop retries never stop; otherwise only while retries_ is below two. The delay grows
  // with each retry: the first retry waits 3000 ms and the second waits 4500 ms. retries_ goes
  // back to zero on an open or a fail-over.
  if (lastWasDrop_ || retries_ < kRelayRetriesWithoutDrop) {
    ++retries_;
    retryAt_ = net_.now() + kRelayRetryBaseMs + retries_ * kRelayRetryBaseMs;
  }
}

RelayDialer::Arrivals RelayDialer::tick() {
  Arrivals out;
  if (state_ == RelayState::off) return out;
  if (socket_) {
    // fail() resets socket_, so any remaining events from that socket are skipped by the check
    // below.
    for (SocketEvent& e : socket_->take()) {
      if (!socket_) break;
      switch (e.kind) {
        case SocketEventKind::opened:
          retries_ = 0;
          liveRelay_ = relay();
          out.opened = true;
          setState(RelayState::online);
          break;
        case SocketEventKind::message:
          out.frames.push_back(std::move(e.text));
          break;
        case SocketEventKind::error:
        case SocketEventKind::closed:
          // A socket lost after it was open is a drop, whether the browser says error or close
          // first; one that never opened is a failed dial.
          if (state_ == RelayState::online) {
            fail(true);
          } else if (state_ == RelayState::connecting) {
            fail(false);
          }
          break;
      }
    }
  }
  // The open timeout applies only to a socket that is still connecting.
  if (state_ == RelayState::connecting && socket_ && net_.now() >= openDeadline_) fail(false);
  if (probe_) {
    if (const auto probe = probe_->poll()) afterProbe(*probe);
  }
  if (lockCheck_) {
    if (const auto info = lockCheck_->poll()) afterLockCheck(*info);
  }
  // dial() clears retryAt_, so a due retry fires once.
  if (retryAt_ && net_.now() >= *retryAt_) dial();
  return out;
}

void RelayDialer::send(std::string_view text) {
  // Frames sent while not online are silently discarded, not queued.
  if (state_ == RelayState::online && socket_) socket_->send(text);
}

void RelayDialer::stop() {
  // onStatus still hears the change to off, unless the dialer was already off.
  ++dialSeq_;
  socket_.reset();
  probe_.reset();
  lockCheck_.reset();
  retryAt_.reset();
  setState(RelayState::off);
}

}  // namespace cf
