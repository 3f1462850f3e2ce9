// Every message a room carries, one row each: its type, who may send it, whether it carries a
// nonce `n`, and its fields with their kinds and limits. The encoder and the validating decoder
// both work from this table, so a new message is one row here.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace cf {

// The kind a field's value must have: ids, counts and cell coordinates are integer, while
// positions, damage, hp and times are number. `any` is given to fields such as seed, rtc data and
// the take and lootTake ids, whose values the table does not restrict.
enum class WireType : std::uint8_t { integer, number, boolean, string, list, object, any };
// Request rows such as deployReq, flagReq and bankReq are open to anyone, while their answers
// deploy, flags and bank are host rows. Only welcome and locked are relay rows.
enum class WireSender : std::uint8_t { anyone, host, relay };

// Rows build these by aggregate order name, type, required, lo, hi, most, so a capped string must
// pass placeholder bounds first, as in {"name", string, false, 0, 0, kName}. A bare {"spec",
// boolean} is optional with the defaults below.
struct WireField {
  std::string_view name;
  WireType type;
  // Set only on fields the message cannot go without, e.g. the text of chat and dm.
  bool required = false;
  // Bounds for numbers and integers; strings and lists pass 0, 0 here. Equal bounds pin a value,
  // as roster's hostId at 1..1; bankReq's delta allows only -1 to 1.
  double lo = -1e9;        // numbers and integers
  double hi = 1e9;
  // For example, blocks caps edits at 2048 and build caps d at 16384; lobby's thumb gives no cap,
  // so it stays 0.
  std::size_t most = 0;    // strings: UTF-16 units; lists: elements (a longer list is cut); 0: no cap
};

// The largest row, build, uses 11 fields. A row with more than this many fails to compile, since
// the array's brace initializer would have too many elements.
inline constexpr std::size_t kWireMaxFields = 12;

// One row of kWireKinds. Omitted trailing fields take WireField's defaults, so their names are
// empty; speaker examples are rematch naming "from", death naming "victim" and flagReq naming
// "by".
struct WireKind {
  // The message type name, one per row.
  std::string_view t;
  // Who may send this message; see WireSender.
  WireSender sender;
  // True for most match, chat and build rows; false for hello, welcome, roster, bye, rename,
  // states and state, among others.
  bool nonce;
  // An empty brace, as in rosterReq, leaves all twelve unused.
  std::array<WireField, kWireMaxFields> fields;  // the unused ones have an empty name
  // The field that names who speaks: a member must name itself there (the host may also name a
  // body above 100, one of its bots or creatures). Empty: the frame names nobody.
  std::string_view speaker = {};
};

namespace wire {
// Used as the upper bound of every id field. Members' own ids start at 1, while optional ids such
// as death's killer or chat's from start at 0.
constexpr double kId = 9999;          // member ids up to provisional ones; bots and creatures above 100
// Used as ±kCell on the integer x, y, z of bdmg, chest, chestPut and ping.
constexpr double kCell = 1e6;         // a cell coordinate
// Used as ±kPos on the number x, y, z of streak.
constexpr double kPos = 1e6;          // a position
// Caps names in hello, rename, rematch, blocks, chat, dm and ping; lobby's name and author use 24
// instead.
constexpr std::size_t kName = 14;     // callsigns
// The lock key and build's k use a tighter 16.
constexpr std::size_t kKey = 32;      // client, room and host keys
// Caps difficulty, rules, theme, weapon, cause, act and similar one-word fields.
constexpr std::size_t kWord = 32;     // kinds, modes, weapons
// Both chat and dm require their text field.
constexpr std::size_t kText = 240;    // chat
using T = WireType;
}  // namespace wire

// clang-format off
inline constexpr std::array<WireKind, 40> kWireKinds = {{
    // Room control.
    {"hello", WireSender::anyone, false, {{{"id", wire::T::integer, false, 0, wire::kId}, {"name", wire::T::string, false, 0, 0, wire::kName},
        {"key", wire::T::string, false, 0, 0, wire::kKey}, {"spec", wire::T::boolean}, {"noBody", wire::T::boolean},
        {"hk", wire::T::string, false, 0, 0, wire::kKey}}}},
    {"welcome", WireSender::relay, false, {{{"id", wire::T::integer, true, 1, 100}, {"host", wire::T::boolean, true}}}},
    {"roster", WireSender::host, false, {{{"members", wire::T::list, true, 0, 0, 64}, {"hostId", wire::T::integer, false, 1, 1}}}},
    {"rosterReq", WireSender::anyone, true, {}},
    {"bye", WireSender::anyone, false, {{{"id", wire::T::integer, true, 1, wire::kId}}}},
    {"rename", WireSender::anyone, false, {{{"id", wire::T::integer, true, 1, wire::kId}, {"name", wire::T::string, true, 0, 0, wire::kName}}}},
    {"spec", WireSender::anyone, false, {{{"on", wire::T::boolean, true}, {"key", wire::T::string, false, 0, 0, wire::kKey},
        {"id", wire::T::integer, true, 1, wire::kId}}}, "id"},
    {"deployReq", WireSender::anyone, true, {{{"key", wire::T::string, false, 0, 0, wire::kKey}, {"id", wire::T::integer, true, 1, wire::kId}}}, "id"},
    {"deploy", WireSender::host, true, {{{"to", wire::T::integer, true, 1, wire::kId}, {"ok", wire::T::boolean, true}}}},
    {"matchInfo", WireSender::host, true, {{{"live", wire::T::boolean, true}, {"seed", wire::T::any}, {"difficulty", wire::T::string, false, 0, 0, wire::kWord},
        {"bots", wire::T::integer, false, 0, 64}, {"startedAt", wire::T::number, false, 0, 1e15},
        {"rules", wire::T::string, false, 0, 0, wire::kWord}, {"theme", wire::T::string, false, 0, 0, wire::kWord}}}},
    {"start", WireSender::host, true, {{{"seed", wire::T::any, true}, {"difficulty", wire::T::string, false, 0, 0, wire::kWord},
        {"bots", wire::T::integer, false, 0, 64}, {"startedAt", wire::T::number, false, 0, 1e15},
        {"rules", wire::T::string, false, 0, 0, wire::kWord}, {"theme", wire::T::string, false, 0, 0, wire::kWord},
        {"spec", wire::T::boolean}}}},
    {"lobby", WireSender::host, true, {{{"bots", wire::T::integer, false, 0, 64}, {"rules", wire::T::string, false, 0, 0, wire::kWord},
        {"pick", wire::T::string, false, 0, 0, 32}, {"name", wire::T::string, false, 0, 0, 24}, {"author", wire::T::string, false, 0, 0, 24},
        {"thumb", wire::T::string}}}},
    {"rematch", WireSender::anyone, true, {{{"from", wire::T::integer, true, 1, wire::kId}, {"name", wire::T::string, false, 0, 0, wire::kName}}}, "from"},
    {"lock", WireSender::host, false, {{{"key", wire::T::string, true, 0, 0, 16}}}},
    {"locked", WireSender::relay, false, {{{"on", wire::T::boolean, true}}}},
    {"rtc", WireSender::anyone, false, {{{"kind", wire::T::string, true, 0, 0, wire::kWord}, {"to", wire::T::integer, true, 1, wire::kId},
        {"from", wire::T::integer, true, 1, wire::kId}, {"data", wire::T::any}}}, "from"},
    // Match state and events.
    {"states", WireSender::anyone, false, {{{"s", wire::T::list, true, 0, 0, 32}}}},
    {"state", WireSender::anyone, false, {{{"s", wire::T::object, true}}}},
    {"blocks", WireSender::anyone, true, {{{"edits", wire::T::list, true, 0, 0, 2048}, {"full", wire::T::boolean},
        {"from", wire::T::number, false, -1e9, 1e9}, {"name", wire::T::string, false, 0, 0, wire::kName}}}},
    {"bdmg", WireSender::anyone, true, {{{"x", wire::T::integer, true, -wire::kCell, wire::kCell}, {"y", wire::T::integer, true, -wire::kCell, wire::kCell},
        {"z", wire::T::integer, true, -wire::kCell, wire::kCell}, {"hp", wire::T::number, true, -1e6, 1e6}}}},
    {"claim", WireSender::anyone, true, {{{"from", wire::T::integer, true, 1, wire::kId}, {"to", wire::T::integer, true, 1, wire::kId},
        {"dmg", wire::T::number, true, 0, 1e4}, {"weapon", wire::T::string, true, 0, 0, wire::kWord}}}, "from"},
    {"death", WireSender::anyone, true, {{{"victim", wire::T::integer, true, 1, wire::kId}, {"killer", wire::T::integer, false, 0, wire::kId},
        {"weapon", wire::T::string, false, 0, 0, wire::kWord}, {"cause", wire::T::string, false, 0, 0, wire::kWord}}}, "victim"},
    {"flags", WireSender::host, true, {{{"f", wire::T::list, true, 0, 0, 4}, {"red", wire::T::integer, false, 0, 1e6},
        {"blue", wire::T::integer, false, 0, 1e6}}}},
    {"flagReq", WireSender::anyone, true, {{{"act", wire::T::string, true, 0, 0, wire::kWord}, {"flag", wire::T::integer, true, 0, 3},
        {"by", wire::T::integer, true, 1, wire::kId}}}, "by"},
    {"bank", WireSender::host, true, {{{"red", wire::T::integer, false, 0, 1e6}, {"blue", wire::T::integer, false, 0, 1e6}}}},
    {"bankReq", WireSender::anyone, true, {{{"delta", wire::T::integer, true, -1, 1}, {"by", wire::T::integer, true, 1, wire::kId}}}, "by"},
    {"bases", WireSender::host, true, {{{"hp", wire::T::list, true, 0, 0, 16}}}},
    {"obj", WireSender::host, true, {{{"m", wire::T::string, true, 0, 0, wire::kWord}, {"v", wire::T::list, true, 0, 0, 64}}}},
    {"streak", WireSender::anyone, true, {{{"owner", wire::T::integer, true, 1, wire::kId}, {"kind", wire::T::string, true, 0, 0, 64},
        {"x", wire::T::number, true, -wire::kPos, wire::kPos}, {"y", wire::T::number, true, -wire::kPos, wire::kPos},
        {"z", wire::T::number, true, -wire::kPos, wire::kPos}}}, "owner"},
    {"drop", WireSender::anyone, true, {{{"d", wire::T::object, true}}}},
    {"take", WireSender::anyone, true, {{{"id", wire::T::any, true}, {"by", wire::T::integer, true, 1, wire::kId}}}, "by"},
    {"loot", WireSender::anyone, true, {{{"c", wire::T::object, true}}}},
    {"lootTake", WireSender::anyone, true, {{{"id", wire::T::any, true}, {"by", wire::T::integer, true, 1, wire::kId}}}, "by"},
    {"chest", WireSender::anyone, true, {{{"x", wire::T::integer, true, -wire::kCell, wire::kCell}, {"y", wire::T::integer, true, -wire::kCell, wire::kCell},
        {"z", wire::T::integer, true, -wire::kCell, wire::kCell}, {"i", wire::T::integer, true, 0, 63}, {"by", wire::T::integer, true, 1, wire::kId},
        {"k", wire::T::string, false, 0, 0, wire::kKey}}}, "by"},
    {"chestPut", WireSender::anyone, true, {{{"x", wire::T::integer, true, -wire::kCell, wire::kCell}, {"y", wire::T::integer, true, -wire::kCell, wire::kCell},
        {"z", wire::T::integer, true, -wire::kCell, wire::kCell}, {"k", wire::T::string, true, 0, 0, wire::kKey},
        {"kind", wire::T::string, true, 0, 0, wire::kWord}}}},
    // Chat.
    {"chat", WireSender::anyone, true, {{{"from", wire::T::integer, false, 0, wire::kId}, {"name", wire::T::string, false, 0, 0, wire::kName},
        {"text", wire::T::string, true, 0, 0, wire::kText}}}, "from"},
    {"dm", WireSender::anyone, true, {{{"to", wire::T::integer, true, 1, wire::kId}, {"from", wire::T::integer, false, 0, wire::kId},
        {"name", wire::T::string, false, 0, 0, wire::kName}, {"text", wire::T::string, true, 0, 0, wire::kText}}}, "from"},
    // Build rooms.
    {"build", WireSender::anyone, true, {{{"k", wire::T::string, true, 0, 0, 16}, {"on", wire::T::boolean}, {"id", wire::T::string, false, 0, 0, 64},
        {"i", wire::T::integer, false, 0, 1e6}, {"of", wire::T::integer, false, 1, 1e6}, {"d", wire::T::string, false, 0, 0, 16384},
        {"m", wire::T::string, false, 0, 0, wire::kWord}, {"v", wire::T::list, false, 0, 0, 4096}, {"name", wire::T::string, false, 0, 0, 24},
        {"theme", wire::T::string, false, 0, 0, wire::kWord}, {"pub", wire::T::boolean}}}},
    {"presence", WireSender::anyone, true, {{{"p", wire::T::list, true, 0, 0, 16}}}},
    {"ping", WireSender::anyone, true, {{{"from", wire::T::integer, false, 0, wire::kId}, {"name", wire::T::string, false, 0, 0, wire::kName},
        {"x", wire::T::integer, true, -wire::kCell, wire::kCell}, {"y", wire::T::integer, true, -wire::kCell, wire::kCell},
        {"z", wire::T::integer, true, -wire::kCell, wire::kCell}, {"note", wire::T::string, false, 0, 0, 64}}}, "from"},
}};
// clang-format on

}  // namespace cf
