// PeerSession: one WebRTC peer connection with at most one data channel, behind the platform seam.
// Nothing calls back: every outcome (a local description, a candidate, a state change, the
// channel opening, a message, an error) waits in the session until its owner takes it on a tick.
// The page implements it with RTCPeerConnection; natively there is only the tests' fake.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

enum class PeerEventKind : std::uint8_t {
  description,   // the local offer or answer is set; text: its SDP
  candidate,     // a local ICE candidate; text: the candidate as JSON ({"candidate", "sdpMid", …})
  state,         // the connection state changed; text: "new", "connecting", "connected",
                 // "disconnected", "failed" or "closed"
  channelOpen,   // the data channel (made here or by the other side) is open
  channelClose,  // the data channel closed
  message,       // text arrived on the data channel
  error,         // creating or setting a description failed; text: the reason
};

struct PeerEvent {
  PeerEventKind kind = PeerEventKind::message;
  std::string text;
};

struct IceServer {
  std::vector<std::string> urls;
};

struct ChannelOptions {
  std::string_view label;
  bool ordered = true;
  int maxRetransmits = -1;  // below 0: reliable
};

class PeerSession {
 public:
  virtual ~PeerSession() = default;  // closes, as close() does
  // Makes this side's data channel; a channel the other side makes is taken up by itself.
  virtual void openChannel(const ChannelOptions& options) = 0;
  // Creates an offer and sets it locally: a description event, or an error event.
  virtual void createOffer() = 0;
  // Sets the other side's offer, then creates and sets an answer: a description event, or an error.
  virtual void acceptOffer(const std::string& sdp) = 0;
  // Sets the other side's answer: an error event when that fails.
  virtual void acceptAnswer(const std::string& sdp) = 0;
  // Adds a candidate the other side sent (as JSON); a bad or late candidate is ignored.
  virtual void addCandidate(const std::string& candidateJson) = 0;
  // Writes a text on the open channel; false when there is none or the write failed.
  virtual bool send(std::string_view text) = 0;
  // Closes the channel and the connection; nothing more is reported afterwards.
  virtual void close() = 0;
  // What happened since the last call, in order.
  virtual std::vector<PeerEvent> take() = 0;
};

class PeerFactory {
 public:
  virtual ~PeerFactory() = default;
  // Whether peer connections exist here at all.
  virtual bool available() const = 0;
  // A new connection using these ICE servers; nothing when it cannot be created.
  virtual std::unique_ptr<PeerSession> create(const std::vector<IceServer>& iceServers) = 0;
};

}  // namespace cf
