/*
 * Reads and writes the player's relay settings in Storage: the saved relay list, the chosen relay,
 * per-room lock and host keys, and the last and build room codes. Every read re-parses the stored
 * JSON forgivingly, and every write replaces the whole stored value. The mutators of the relay
 * list and the choice then call onChange; the key and room-code setters do not. candidates()
 * merges the query, chosen, saved and default relays into a dial order. The free functions derive
 * hosts and labels from relay URLs and warn about relays that came only with an invite link.
 */
#include "net/relay_prefs.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "core/json_fields.hpp"
#include "core/json_read.hpp"
#include "net/room_rules.hpp"

namespace cf {
namespace {

using Json = nlohmann::json;

// Codes of stored keys: letters and digits, as room codes are written.
bool storableCode(std::string_view code) { return upperAlnum(code, 1, 32); }

std::string hostNameOf(std::string_view url) {
  std::string host = relayHost(url);
  if (!host.empty() && host.front() == '[') return host.substr(0, host.find(']') + 1);
  return host.substr(0, host.find(':'));
}

// The prefix test is case-sensitive.
bool secure(std::string_view url) { return url.starts_with("https://") || url.starts_with("wss://"); }

}  // namespace

RelayPrefs::RelayPrefs(Storage& storage, std::function<void()> onChange)
    : storage_(storage), onChange_(std::move(onChange)) {}

void RelayPrefs::changed() const {
  if (onChange_) onChange_();
}

std::vector<SavedRelay> RelayPrefs::saved() const {
  std::vector<SavedRelay> out;
  // A missing entry, or one that is not a JSON array, yields an empty list.
  const auto text = storage_.get(kRelaysKey);
  if (!text) return out;
  const Json list = parseJsonForgiving(*text);
  if (!list.is_array()) return out;
  for (const Json& e : list) {
    std::optional<std::string> url;
    SavedRelay r;
    // Both a bare URL string and an object with url, label and fromLink are accepted; other
    // element kinds leave url empty and are skipped.
    if (e.is_string()) {
      url = normalizeRelayAddress(e.get<std::string>());
    } else if (e.is_object()) {
      url = normalizeRelayAddress(stringField(e, "url"));
      r.label = stringField(e, "label");
      r.fromLink = boolField(e, "fromLink");
    }
    if (!url) continue;
    // Duplicates are detected after normalization, and the first entry wins.
    if (std::any_of(out.begin(), out.end(), [&](const SavedRelay& s) { return s.url == *url; })) continue;
    r.url = *url;
    // An empty or missing label falls back to the URL without its scheme.
    if (r.label.empty()) r.label = relayLabel(*url);
    out.push_back(std::move(r));
  }
  return out;
}

void RelayPrefs::writeSaved(const std::vector<SavedRelay>& list) {
  Json out = Json::array();
  for (const SavedRelay& r : list) {
    Json e = {{"url", r.url}, {"label", r.label}};
    // fromLink is written only when true, and on reading it is taken as false when absent.
    if (r.fromLink) e["fromLink"] = true;
    out.push_back(std::move(e));
  }
  storage_.set(kRelaysKey, dumpJson(out));
}

std::optional<std::string> RelayPrefs::chosen() const {
  const auto text = storage_.get(kChosenRelayKey);
  // The stored choice is normalized on every read; one that fails normalization reads as no
  // choice.
  return text ? normalizeRelayAddress(*text) : std::nullopt;
}

bool RelayPrefs::keep(std::string_view url, std::string_view label) {
  const auto norm = normalizeRelayAddress(url);
  if (!norm) return false;
  auto list = saved();
  auto it = std::find_if(list.begin(), list.end(), [&](const SavedRelay& s) { return s.url == *norm; });
  // Keeping a relay that came with a link clears its fromLink flag, so candidates() starts listing
  // it. An empty label leaves an existing label as it was.
  if (it == list.end()) {
    list.push_back({*norm, label.empty() ? relayLabel(*norm) : std::string(label), false});
  } else {
    it->fromLink = false;
    if (!label.empty()) it->label = label;
  }
  writeSaved(list);
  changed();
  return true;
}

void RelayPrefs::forget(std::string_view url) {
  const auto norm = normalizeRelayAddress(url);
  if (!norm) return;
  auto list = saved();
  std::erase_if(list, [&](const SavedRelay& s) { return s.url == *norm; });
  writeSaved(list);
  // Compares the two optionals, so the choice is removed only when it names the forgotten relay.
  if (chosen() == norm) storage_.remove(kChosenRelayKey);
  changed();
}

bool RelayPrefs::choose(std::string_view url) {
  const auto norm = normalizeRelayAddress(url);
  if (!norm) return false;
  storage_.set(kChosenRelayKey, *norm);
  changed();
  return true;
}

void RelayPrefs::clearChoice() {
  storage_.remove(kChosenRelayKey);
  changed();
}

void RelayPrefs::addFromLink(std::string_view url) {
  const auto norm = normalizeRelayAddress(url);
  if (!norm) return;
  auto list = saved();
  // An existing entry is left untouched, so a relay the player already kept does not become
  // fromLink again; onChange fires even when nothing was written.
  if (std::none_of(list.begin(), list.end(), [&](const SavedRelay& s) { return s.url == *norm; })) {
    list.push_back({*norm, relayLabel(*norm), true});
    writeSaved(list);
  }
  changed();
}

void RelayPrefs::preferFirst(std::string_view url) {
  const auto norm = normalizeRelayAddress(url);
  if (!norm) return;
  auto list = saved();
  auto it = std::find_if(list.begin(), list.end(), [&](const SavedRelay& s) { return s.url == *norm; });
  // An existing entry moves to the front with its label and flag intact; a new one is added as not
  // fromLink. The relay also becomes the chosen one.
  SavedRelay entry = it == list.end() ? SavedRelay{*norm, relayLabel(*norm), false} : *it;
  if (it != list.end()) list.erase(it);
  list.insert(list.begin(), entry);
  writeSaved(list);
  storage_.set(kChosenRelayKey, *norm);
  changed();
}

std::vector<std::string> RelayPrefs::candidates(const std::optional<std::string>& queryRelay,
                                                std::string_view defaultRelay, bool pageHttps) const {
  std::vector<std::string> out;
  // Skips missing, empty and repeated URLs, so each relay is dialled at most once.
  const auto add = [&](const std::optional<std::string>& url) {
    if (url && !url->empty() && std::find(out.begin(), out.end(), *url) == out.end()) out.push_back(*url);
  };
  const auto defaultUrl = normalizeRelayAddress(defaultRelay);
  // The head of the list is the query relay if it normalizes, else the chosen relay, else the
  // default.
  std::optional<std::string> first = queryRelay ? normalizeRelayAddress(*queryRelay) : std::nullopt;
  if (!first) first = chosen();
  if (!first) first = defaultUrl;
  add(first);
  // A link's relay serves the room of that link (as the page's parameter) until the player keeps it.
  for (const SavedRelay& r : saved()) {
    // Saved relays follow in stored order: query none, chosen B, saved [A, B, L from a link] and
    // default D give [B, A, D].
    if (!r.fromLink) add(r.url);
  }
  add(defaultUrl);
  // On an https page only https and wss relays survive, which can leave the list empty.
  if (pageHttps) std::erase_if(out, [](const std::string& u) { return !secure(u); });
  return out;
}

std::optional<std::string> RelayPrefs::roomKey(std::string_view code) const {
  const auto keys = roomKeys();
  // Codes are matched uppercased, as readKeys stores them.
  const auto it = keys.find(upperAscii(code));
  return it == keys.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> RelayPrefs::hostKey(std::string_view code) const {
  const auto keys = hostKeys();
  const auto it = keys.find(upperAscii(code));
  return it == keys.end() ? std::nullopt : std::optional(it->second);
}

std::map<std::string, std::string> RelayPrefs::readKeys(std::string_view storageKey) const {
  std::map<std::string, std::string> out;
  const auto text = storage_.get(storageKey);
  if (!text) return out;
  const Json map = parseJsonForgiving(*text);
  if (!map.is_object()) return out;
  for (const auto& [code, value] : map.items()) {
    if (!value.is_string()) continue;
    const std::string c = upperAscii(code);
    const std::string k = upperAscii(value.get<std::string>());
    // Both code and key are uppercased, and entries with a bad code or a key validRoomKey rejects
    // are dropped.
    if (storableCode(c) && validRoomKey(k)) out[c] = k;
  }
  return out;
}

void RelayPrefs::writeKey(std::string_view storageKey, std::string_view code, std::optional<std::string_view> key) {
  const std::string c = upperAscii(code);
  if (!storableCode(c)) return;
  auto keys = readKeys(storageKey);
  // A key that validRoomKey rejects removes the code's entry instead of storing it.
  const std::string k = key ? upperAscii(*key) : std::string();
  if (validRoomKey(k)) {
    keys[c] = k;
  } else {
    keys.erase(c);
  }
  Json out = Json::object();  // std::map keeps the codes sorted
  for (const auto& [room, value] : keys) out[room] = value;
  storage_.set(storageKey, dumpJson(out));
}

std::optional<std::string> RelayPrefs::lastRoom() const {
  const auto text = storage_.get(kLastRoomKey);
  if (!text) return std::nullopt;
  const std::string c = upperAscii(*text);
  // Only a stored code of 1 to 32 uppercase letters and digits is returned.
  return storableCode(c) ? std::optional(c) : std::nullopt;
}

void RelayPrefs::setLastRoom(std::string_view code) {
  const std::string c = upperAscii(code);
  if (storableCode(c)) storage_.set(kLastRoomKey, c);
}

std::optional<std::string> RelayPrefs::buildRoom() const {
  const auto text = storage_.get(kBuildRoomKey);
  if (!text) return std::nullopt;
  const std::string c = upperAscii(*text);
  // Build room codes must be 4 to 8 uppercase letters and digits.
  return upperAlnum(c, 4, 8) ? std::optional(c) : std::nullopt;
}

void RelayPrefs::setBuildRoom(std::string_view code) {
  const std::string c = upperAscii(code);
  // An invalid code is ignored without touching the stored one.
  if (upperAlnum(c, 4, 8)) storage_.set(kBuildRoomKey, c);
}

std::string relayHost(std::string_view url) {
  // Returns the text between "://" and the first '/', port included; a URL with no scheme gives an
  // empty host.
  const auto start = url.find("://");
  if (start == std::string_view::npos) return {};
  const std::string_view rest = url.substr(start + 3);
  return std::string(rest.substr(0, rest.find('/')));
}

std::string relayLabel(std::string_view url) {
  // Strips only the scheme; any port and path stay in the label.
  const auto start = url.find("://");
  return std::string(start == std::string_view::npos ? url : url.substr(start + 3));
}

std::string relayKindLabel(std::string_view url, std::string_view defaultRelay, std::size_t otherRelaysKnown) {
  const auto norm = normalizeRelayAddress(url);
  // The default relay gets a fixed name. Any other is "Self-Hosted", with its host appended only
  // when more than one other relay is known, to tell them apart.
  if (norm && norm == normalizeRelayAddress(defaultRelay)) return "CAIRNFALL Cloud";
  std::string out = "Self-Hosted";
  if (otherRelaysKnown > 1) out += " (" + relayHost(norm.value_or(std::string(url))) + ")";
  return out;
}

std::optional<std::string> linkRelayCaution(std::string_view current, std::string_view defaultRelay,
                                            std::string_view pageHost, const RelayPrefs& prefs) {
  const auto norm = normalizeRelayAddress(current);
  if (!norm || norm == normalizeRelayAddress(defaultRelay)) return std::nullopt;
  // A placeholder scheme lets hostNameOf strip the page's port, and the page host is then
  // lowercased.
  std::string page = hostNameOf("page://" + std::string(pageHost));
  std::transform(page.begin(), page.end(), page.begin(), [](unsigned char c) { return std::tolower(c); });
  // A relay on the page's own host gets no caution.
  if (!page.empty() && hostNameOf(*norm) == page) return std::nullopt;
  const auto list = prefs.saved();
  const auto it = std::find_if(list.begin(), list.end(), [&](const SavedRelay& s) { return s.url == *norm; });
  // Only a saved relay still marked fromLink is cautioned; an unsaved relay or one the player kept
  // is not.
  if (it == list.end() || !it->fromLink) return std::nullopt;
  return "this invite link points the room at " + relayLabel(*norm) +
         ", a relay that came with the link rather than one you chose — whoever sent it can see the room's frames.";
}

}  // namespace cf
