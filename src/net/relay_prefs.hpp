// RelayPrefs: the relays a player keeps and the keys of rooms, in local storage. Reading forgives
// (entries that are not addresses, repeated addresses and invalid keys are dropped); every change
// to the relay list or the choice is reported so that open panels can refresh.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage.hpp"

namespace cf {

inline constexpr std::string_view kRelaysKey = "cairnfall.relays";
inline constexpr std::string_view kChosenRelayKey = "cairnfall.relay";
inline constexpr std::string_view kRoomKeysKey = "cairnfall.roomkeys";
inline constexpr std::string_view kHostKeysKey = "cairnfall.hostkeys";
inline constexpr std::string_view kLastRoomKey = "cairnfall.room";
inline constexpr std::string_view kBuildRoomKey = "cairnfall.buildroom";

struct SavedRelay {
  std::string url;
  std::string label;
  bool fromLink = false;  // came with an invite link; the player has not kept it
  friend bool operator==(const SavedRelay&, const SavedRelay&) = default;
};

class RelayPrefs {
 public:
  // onChange runs after every change to the relay list or the chosen relay.
  explicit RelayPrefs(Storage& storage, std::function<void()> onChange = {});

  std::vector<SavedRelay> saved() const;
  std::optional<std::string> chosen() const;
  // The player keeps a relay (a link's relay kept this way is no longer marked as the link's).
  // False for an address that is not a relay's.
  bool keep(std::string_view url, std::string_view label = {});
  void forget(std::string_view url);
  bool choose(std::string_view url);
  void clearChoice();
  // A relay that came with an invite link: saved, marked as the link's, never chosen; it serves
  // the link's room only, until the player keeps it.
  void addFromLink(std::string_view url);
  // The chosen relay, first in the saved list as well.
  void preferFirst(std::string_view url);

  // Relays to try, in order without repeats: the page's `relay` parameter (else the chosen relay,
  // else the default), the saved relays the player kept, the default. A page served over https
  // keeps only https and wss relays.
  std::vector<std::string> candidates(const std::optional<std::string>& queryRelay, std::string_view defaultRelay,
                                      bool pageHttps) const;

  // Room code → key, upper-cased, invalid entries dropped.
  std::map<std::string, std::string> roomKeys() const { return readKeys(kRoomKeysKey); }
  std::map<std::string, std::string> hostKeys() const { return readKeys(kHostKeysKey); }
  std::optional<std::string> roomKey(std::string_view code) const;
  std::optional<std::string> hostKey(std::string_view code) const;
  // A missing or empty key removes the room's entry.
  void setRoomKey(std::string_view code, std::optional<std::string_view> key) { writeKey(kRoomKeysKey, code, key); }
  void setHostKey(std::string_view code, std::optional<std::string_view> key) { writeKey(kHostKeysKey, code, key); }

  std::optional<std::string> lastRoom() const;
  void setLastRoom(std::string_view code);
  std::optional<std::string> buildRoom() const;
  void setBuildRoom(std::string_view code);

 private:
  std::map<std::string, std::string> readKeys(std::string_view storageKey) const;
  void writeKey(std::string_view storageKey, std::string_view code, std::optional<std::string_view> key);
  void writeSaved(const std::vector<SavedRelay>& list);
  void changed() const;

  Storage& storage_;
  std::function<void()> onChange_;
};

// "host[:port]" of a relay address.
std::string relayHost(std::string_view url);
// "host[:port]/path" of a relay address.
std::string relayLabel(std::string_view url);
// "CAIRNFALL Cloud" for the default relay, else "Self-Hosted", with " (host[:port])" when more
// than one relay other than the default is known.
std::string relayKindLabel(std::string_view url, std::string_view defaultRelay, std::size_t otherRelaysKnown);
// The caution shown while the room runs on a relay that came with an invite link (not the
// default, not on the page's own host, not kept by the player); nothing otherwise.
std::optional<std::string> linkRelayCaution(std::string_view current, std::string_view defaultRelay,
                                            std::string_view pageHost, const RelayPrefs& prefs);

}  // namespace cf
