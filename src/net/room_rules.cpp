/*
 * Pure helpers for room and relay text. Relay addresses are brought to one form, switched between
 * HTTP and WebSocket schemes and extended into join and HTTP URLs. Room codes, keys and invite
 * links are drawn, checked, built and read back. Member names are made unique, a room is picked
 * from a list, and a health-probe answer is classified; nothing keeps state between calls.
 */
#include "net/room_rules.hpp"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "core/utf16.hpp"

namespace cf {
namespace {

constexpr std::size_t kNameMax = 14;

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string percentEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : s) {
    // Unreserved characters stay; every other byte, each byte of a multi-byte character included,
    // becomes %XX in capitals, so a space becomes %20.
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool endsWithIgnoringCase(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && lowerAscii(std::string_view(s).substr(s.size() - tail.size())) == tail;
}

}  // namespace

std::optional<std::string> normalizeRelayAddress(std::string_view text) {
  std::string s(text);
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  while (!s.empty() && s.back() == '/') s.pop_back();
  if (s.empty()) return std::nullopt;
  if (s.find("://") == std::string::npos) s = "https://" + s;
  const auto colon = s.find("://");
  const std::string scheme = lowerAscii(std::string_view(s).substr(0, colon));
  if (scheme != "https" && scheme != "http" && scheme != "wss" && scheme != "ws") return std::nullopt;
  std::string rest = s.substr(colon + 3);
  // The query and fragment are no part of the address; a user part, a blank or a control
  // character is refused.
  rest = rest.substr(0, rest.find_first_of("?#"));
  if (std::any_of(rest.begin(), rest.end(), [](unsigned char c) { return c == '@' || c <= ' ' || c == 0x7f; }))
    return std::nullopt;
  const auto slash = rest.find('/');
  const std::string host = rest.substr(0, slash);
  std::string path = slash == std::string::npos ? "" : rest.substr(slash);
  // The part after the last ':' is taken as a port unless the host starts with '[', where the
  // whole bracketed host, any port included, is only checked against the allowed characters.
  const std::string hostName = host.substr(0, host.rfind(':') == std::string::npos || host.front() == '[' ? host.size() : host.rfind(':'));
  if (hostName.empty() || !std::all_of(hostName.begin(), hostName.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '.' || c == '-' || c == '[' || c == ']' || c == ':';
      }))
    return std::nullopt;
  if (host.size() > hostName.size()) {
    const std::string port = host.substr(hostName.size() + 1);
    // The port must be 1 to 5 digits and at most 65535: "host:" and "host:70000" are refused.
    if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), ::isdigit) || std::stoi(port) > 65535)
      return std::nullopt;
  }
  // Until no such ending is left ("/join/join" too), so the form reads back as itself.
  for (bool cut = true; cut;) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    cut = false;
    for (const std::string_view tail : {std::string_view("/join"), std::string_view("/healthz"), std::string_view("/roominfo")}) {
      // Tails match ignoring case, while the rest of the path keeps its case: "/x/Join/healthz"
      // loses "/healthz", then "/Join", leaving "/x".
      if (endsWithIgnoringCase(path, tail)) {
        path.erase(path.size() - tail.size());
        cut = true;
        break;
      }
    }
  }
  return scheme + "://" + lowerAscii(host) + path;
}

std::string queryEncode(std::string_view text) { return percentEncode(text); }

std::string relayJoinUrl(std::string_view relay, std::string_view code, std::optional<std::string_view> key) {
  std::string base(relay);
  if (base.starts_with("https://")) {
    // Other schemes pass through unchanged; a key is appended only when it is not empty.
    base = "wss://" + base.substr(8);
  } else if (base.starts_with("http://")) {
    base = "ws://" + base.substr(7);
  }
  std::string out = base + "/join?room=" + percentEncode(code);
  if (key && !key->empty()) out += "&rk=" + percentEncode(*key);
  return out;
}

std::string relayHttpUrl(std::string_view relay, std::string_view path) {
  std::string base(relay);
  if (base.starts_with("wss://")) {
    base = "https://" + base.substr(6);
  } else if (base.starts_with("ws://")) {
    base = "http://" + base.substr(5);
  }
  return base + std::string(path);
}

std::string drawRoomCode(std::size_t length, const std::function<double()>& random) {
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    double r = random();
    // Any value outside [0, 1), NaN included, is read as 0 and picks the alphabet's first
    // character.
    if (!(r >= 0 && r < 1)) r = 0;
    out += kRoomCodeAlphabet[static_cast<std::size_t>(r * kRoomCodeAlphabet.size())];
  }
  return out;
}

bool upperAlnum(std::string_view text, std::size_t least, std::size_t most) {
  return text.size() >= least && text.size() <= most &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

std::string upperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool validRoomKey(std::string_view key) { return upperAlnum(key, 4, 32); }

std::string inviteLink(std::string_view origin, std::string_view room, std::optional<std::string_view> relay,
                       std::optional<std::string_view> key) {
  std::string out = std::string(origin) + "/?room=" + percentEncode(room);
  if (relay) out += "&relay=" + percentEncode(*relay);
  if (key && validRoomKey(*key)) out += "&rk=" + percentEncode(*key);
  return out;
}

InviteLink readInviteLink(const std::map<std::string, std::string>& query) {
  InviteLink link;
  const auto value = [&](std::initializer_list<const char*> names) -> std::optional<std::string> {
    for (const char* n : names) {
      if (const auto it = query.find(n); it != query.end()) return it->second;
    }
    return std::nullopt;
  };
  // "room" wins over "code"; letters are upper-cased and other characters dropped, so "ab-c1
  // 23xyz9" becomes "ABC123XYZ9", cut to "ABC123XY"; with fewer than 4 left there is no room.
  if (const auto room = value({"room", "code"})) {
    std::string code;
    for (const char c : *room) {
      const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if ((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) code += u;
    }
    if (code.size() > 8) code.resize(8);
    if (code.size() >= 4) link.room = code;
  }
  if (const auto relay = value({"relay"})) link.relay = normalizeRelayAddress(*relay);
  // The key is kept as given only when it is already 4 to 32 of A–Z and 0–9; a lower-case key is
  // dropped, not upper-cased.
  if (const auto key = value({"rk", "key"}); key && validRoomKey(*key)) link.key = key;
  return link;
}

std::string uniqueName(std::string_view name, int id, const std::vector<std::string>& others) {
  const auto taken = [&](const std::string& n) {
    const std::string l = lowerAscii(n);
    return std::any_of(others.begin(), others.end(), [&](const std::string& o) { return lowerAscii(o) == l; });
  };
  std::string base(name);
  if (!taken(base)) return base;
  // Suffixes count up from the member's id, compared ignoring case: if "Ann" and "Ann-7" are
  // taken, id 7 yields "Ann-8". The base is first cut with truncateUtf16 to kNameMax minus the
  // suffix length, so a 14-long name with id 3 keeps 12 plus "-3".
  for (int n = id;; ++n) {
    const std::string suffix = "-" + std::to_string(n);
    const std::size_t keep = std::max<std::size_t>(1, kNameMax > suffix.size() ? kNameMax - suffix.size() : 1);
    std::string candidate = truncateUtf16(base, keep) + suffix;
    candidate = truncateUtf16(candidate, kNameMax);
    if (!taken(candidate)) return candidate;
  }
}

std::optional<ListedRoom> pickRoom(const std::vector<ListedRoom>& rooms, std::string_view rules) {
  std::optional<ListedRoom> best;
  int bestScore = 0;
  for (const ListedRoom& r : rooms) {
    if (r.members >= r.max) continue;
    // Members count twice, an idle room adds 3 and matching rules add 4: 2 playing members in the
    // same mode score 8 and beat 1 idle member in another mode at 5. Full rooms are skipped, ties
    // keep the earlier room, and with no open room nothing is picked.
    const int score = r.members * 2 + (r.playing ? 0 : 3) + (r.mode == rules ? 4 : 0);
    if (!best || score > bestScore) {
      best = r;
      bestScore = score;
    }
  }
  return best;
}

ProbeResult classifyProbe(int status, std::string_view text, bool opaqueRetry, double ms) {
  ProbeResult r;
  r.ms = ms;
  if (status == 0) {
    // Status 0 means no readable answer; whether the retry came back opaque picks the kind.
    r.kind = opaqueRetry ? ProbeKind::opaque : ProbeKind::unreachable;
    return r;
  }
  const std::string lower = lowerAscii(text);
  bool quota = status == 429 || status == 1027 || lower.find("reached their plan limits") != std::string::npos ||
               lower.find("temporarily rate limited") != std::string::npos;
  // It is also quota when "error" is followed only by blanks and then 1027, as in "error 1027";
  // "error: 1027" does not match.
  for (std::size_t at = lower.find("error"); !quota && at != std::string::npos; at = lower.find("error", at + 1)) {
    std::size_t i = at + 5;
    while (i < lower.size() && std::isspace(static_cast<unsigned char>(lower[i]))) ++i;
    quota = lower.compare(i, 4, "1027") == 0;
  }
  if (quota) {
    r.kind = ProbeKind::outOfQuota;
    return r;
  }
  bool relay = false;
  if (status >= 200 && status < 300) {
    // Parsing without exceptions gives a discarded value on bad JSON, which is not an object.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_object()) {
      const auto ok = j.find("ok");
      const auto name = j.find("relay");
      relay = (ok != j.end() && ok->is_boolean() && ok->get<bool>()) || (name != j.end() && name->is_string());
    }
    const bool html = lower.find("<html") != std::string::npos || lower.find("<!doctype") != std::string::npos;
    // Any 2xx text that is not HTML and mentions "relay" also counts; non-2xx answers that are not
    // quota are notRelay.
    relay = relay || (!html && lower.find("relay") != std::string::npos);
  }
  r.kind = relay ? ProbeKind::online : ProbeKind::notRelay;
  // selfHosted is set only for answers judged a relay whose text contains "selfhost" in any case.
  r.selfHosted = relay && lower.find("selfhost") != std::string::npos;
  return r;
}

}  // namespace cf
