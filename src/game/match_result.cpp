/*
 * Turns what a match knows at its end into the results screen. buildResult first picks the top
 * body, then asks announce for the title, the banner and whether the local player won. After that
 * it fills the local outcome, the sorted rows, the squads built from those sorted rows, the
 * objective lines, the duration, the MVP, the weapon tally and the kill log. announce reads only
 * the input, the mode row and that top body, so the top body must be chosen before it is called.
 * No state is kept between calls.
 */
#include "game/match_result.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "config/coop_modes.hpp"
#include "config/modes.hpp"
#include "config/hud.hpp"
#include "config/match_envelope.hpp"
#include "game/teams.hpp"

namespace cf {
namespace {

constexpr std::size_t kWeaponsShown = 6;
constexpr std::size_t kLogShown = 24;

// Pads to at least two digits without cutting longer ones: 7 gives "07" and 125 gives "125".
std::string twoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", n);
  return buf;
}

struct Announcement {
  std::string name;
  std::string banner;
  bool won = false;
};

// Modes are checked in a fixed order. A nuke overrides every mode. td and lights have fixed
// titles, and lights always counts as lost. Team modes name the winning squad. Any other mode
// names the top body and counts as won only when that body is local.
Announcement announce(const ResultInput& in, const ModeRow& row, const ResultRow* top) {
  if (in.nukeOwner) return {*in.nukeOwner, "☢ NUKE — " + *in.nukeOwner + " ENDED THE MATCH", in.nukeOwnerIsLocal};
  const std::string_view mode = row.id;
  if (mode == "td") {
    if (in.verdict.reason == "cleared")
      return {"SURVIVED", "ALL " + std::to_string(kSiege.rounds) + " ROUNDS CLEARED — BASES HELD!", true};
    return {"OVERRUN", "THE BASES HAVE FALLEN — OVERRUN", false};
  }
  if (mode == "lights") {
    // With n = 1 the banner reads "THE CLOCK WON — 1 LEVEL CLEARED"; with n = 0 it reads the
    // first-board text instead.
    const int n = in.levelsCleared;
    return {"THE DARK",
            n > 0 ? "THE CLOCK WON — " + std::to_string(n) + (n == 1 ? " LEVEL" : " LEVELS") + " CLEARED"
                  : "THE CLOCK WON — THE FIRST BOARD HELD",
            false};
  }
  // When no row carries the local id, the local team counts as 0, the same as side 0.
  const int localTeam = [&] {
    for (const ResultRow& r : in.rows) {
      if (r.id == in.localId) return r.team;
    }
    return 0;
  }();
  if (row.teams) {
    const auto& t = in.verdict.winnerTeam;
    // A missing winner, or one that is neither side 0 nor 1 (hostiles, for example), is announced
    // as a draw with both scores.
    if (!t || (*t != 0 && *t != 1)) {
      return {"DRAW",
              "TIME UP — " + in.squads[0] + " " + std::to_string(in.teamScore[0]) + " · " + in.squads[1] + " " +
                  std::to_string(in.teamScore[1]) + ", NOTHING IN IT",
              false};
    }
    const auto w = static_cast<std::size_t>(*t);
    const std::string& squad = in.squads[w];
    const bool won = localTeam == *t;
    if (mode == "ctf")
      return {squad, squad + " WON THE MATCH — " + std::to_string(in.flags[w]) + "/" + std::to_string(kCtf.capturesToWin) + " FLAGS", won};
    if (mode == "bb") {
      if (in.verdict.reason == "bank")
        return {squad, squad + " WON THE MATCH — " + std::to_string(in.bank[w]) + "/" + std::to_string(kBank.target) + " DIAMONDS", won};
      return {squad, "TIME UP — " + squad + " LED " + std::to_string(in.bank[0]) + "–" + std::to_string(in.bank[1]) + " DIAMONDS", won};
    }
    // Every other team mode reads its kill target from the "tdm" row, whatever its own id is.
    return {squad,
            squad + " WON THE MATCH — " + std::to_string(in.teamScore[w]) + "/" +
                std::to_string(findMode("tdm")->killTarget) + " KILLS",
            won};
  }
  // Without a top body the name is empty, so the banner is just " WINS THE MATCH" and the match is
  // not won.
  const std::string name = top ? top->name : "";
  return {name, name + " WINS THE MATCH", top && top->id == in.localId};
}

}  // namespace

// The kills alone when there are no deaths, else the ratio: 7 kills and 2 deaths give "3.50", and
// 7 kills with no deaths give "7".
std::string killDeathText(int kills, int deaths) {
  if (deaths == 0) return std::to_string(kills);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(kills) / deaths);
  return buf;
}

MatchResult buildResult(const ResultInput& in) {
  MatchResult out;
  const ModeRow& row = *findMode(normalizeModeId(in.mode));
  out.reason = in.verdict.reason;
  out.winnerTeam = in.verdict.winnerTeam;

  // The top body: most kills among those that are not hostiles, the first in body order on a
  // tie, the local player when there is none.
  const ResultRow* top = nullptr;
  for (const ResultRow& r : in.rows) {
    if (r.team == kTeamHostiles) continue;
    if (!top || r.kills > top->kills) top = &r;
  }
  if (!top) {
    for (const ResultRow& r : in.rows) {
      if (r.id == in.localId) top = &r;
    }
  }
  const Announcement a = announce(in, row, top);
  out.title = a.name;
  out.ruled = a.banner;

  for (const ResultRow& r : in.rows) {
    if (r.id == in.localId) out.localTeam = r.team;
  }
  out.teams = row.teams;
  out.ffa = !row.teams && !row.coop;
  // In team modes without a nuke, the local side wins only when the verdict names side 0 or 1 and
  // that side is the local team. Everywhere else the announcement's flag decides.
  const bool sideWon = in.verdict.winnerTeam && (*in.verdict.winnerTeam == 0 || *in.verdict.winnerTeam == 1);
  out.localWon = row.teams && !in.nukeOwner ? sideWon && *in.verdict.winnerTeam == out.localTeam : a.won;
  out.winnerIsLocal = a.won;

  out.rows = in.rows;
  for (ResultRow& r : out.rows) {
    r.kd = killDeathText(r.kills, r.deaths);
    r.isLocal = r.id == in.localId;
    // The hostile team takes precedence over the bot flag, so a hostile bot shows as "HOSTILE".
    r.kind = r.team == kTeamHostiles ? "HOSTILE" : r.isBot ? "BOT" : "PLAYER";
  }
  // The sort is stable, so rows equal in kills, deaths and name keep their body order.
  std::stable_sort(out.rows.begin(), out.rows.end(), [](const ResultRow& x, const ResultRow& y) {
    if (x.kills != y.kills) return x.kills > y.kills;
    if (x.deaths != y.deaths) return x.deaths < y.deaths;
    return x.name < y.name;
  });

  if (row.teams) {
    // The local side is always listed first as "TEAM 1". A local team of 1 gives the order {1, 0};
    // any other value, including hostiles, gives {0, 1}.
    const int sides[2] = {out.localTeam == 1 ? 1 : 0, out.localTeam == 1 ? 0 : 1};
    for (int i = 0; i < 2; ++i) {
      ResultSquad squad;
      int total = 0;
      for (const ResultRow& r : out.rows) {
        if (r.team != sides[i]) continue;
        squad.rows.push_back(r);
        total += r.kills;
      }
      squad.label = std::string(i == 0 ? "TEAM 1 · " : "TEAM 2 · ") + in.squads[static_cast<std::size_t>(sides[i])] +
                    " — " + std::to_string(total) + " KILLS";
      out.squads.push_back(std::move(squad));
    }
    ResultSquad hostiles;
    int alive = 0;
    for (const ResultRow& r : out.rows) {
      if (r.team != kTeamHostiles) continue;
      alive += r.alive;
      // alive counts every hostile, but the rows stop at the HUD's limit. The squad is added only
      // when at least one hostile row was kept.
      if (hostiles.rows.size() < static_cast<std::size_t>(kHud.hostileRowsShown)) hostiles.rows.push_back(r);
    }
    if (!hostiles.rows.empty()) {
      hostiles.label = "HOSTILES — " + std::to_string(alive) + " LEFT";
      out.squads.push_back(std::move(hostiles));
    }
  } else {
    // Without teams, one squad holds every row, hostiles included, and its total counts the kills
    // of all of them.
    ResultSquad all;
    int total = 0;
    for (const ResultRow& r : out.rows) total += r.kills;
    all.label = "FREE-FOR-ALL — " + std::to_string(total) + " KILLS";
    all.rows = out.rows;
    out.squads.push_back(std::move(all));
  }

  const std::string_view mode = row.id;
  if (mode == "ctf")
    out.objective.push_back("FLAGS — " + in.squads[0] + " " + std::to_string(in.flags[0]) + " · " + in.squads[1] + " " +
                            std::to_string(in.flags[1]));
  if (mode == "td") {
    out.objective.push_back("FORTS HELD " + std::to_string(in.standingBases) + "/" + std::to_string(in.bases) +
                            " · ROUNDS SURVIVED " + std::to_string(in.roundsSurvived) + "/" + std::to_string(kSiege.rounds));
    std::string health;
    for (std::size_t i = 0; i < in.baseHealthPercent.size(); ++i) {
      if (i > 0) health += " · ";
      health += "B" + std::to_string(i + 1) + " " + std::to_string(in.baseHealthPercent[i]) + "%";
    }
    if (!health.empty()) out.objective.push_back(health);
  }
  if (mode == "tdm")
    out.objective.push_back("SCORE — " + in.squads[0] + " " + std::to_string(in.teamScore[0]) + " · " + in.squads[1] +
                            " " + std::to_string(in.teamScore[1]));
  int casualties = 0;
  for (const auto& [name, n] : in.casualtiesBy) casualties += n;
  // The casualty line appears only when some casualties were recorded, and it names each body with
  // its own count.
  if (casualties > 0) {
    std::string who;
    for (const auto& [name, n] : in.casualtiesBy) {
      if (!who.empty()) who += " · ";
      who += name + " " + std::to_string(n);
    }
    out.objective.push_back("CIVILIAN CASUALTIES " + std::to_string(casualties) + " — 1 TEAM POINT EACH (" + who + ")");
  }

  // The time played is the match length minus the time left, with time left floored at zero. If
  // the length were 600 s, 125.5 s left gives 474.5, which is floored to 474 and shown as "07:54".
  const double played = kMatch.lengthSec - std::max(0.0, in.timeLeft);
  const int secs = static_cast<int>(std::floor(std::max(0.0, played)));
  out.duration = twoDigits(secs / 60) + ":" + twoDigits(secs % 60);

  // The MVP is the first non-hostile row in the sorted order, so most kills and then fewest
  // deaths; "—" when there is none.
  out.mvp = "—";
  for (const ResultRow& r : out.rows) {
    if (r.team == kTeamHostiles) continue;
    out.mvp = r.name + (r.isLocal ? " (YOU)" : "");
    break;
  }

  // Only weapon and blast kills are tallied, in order of first appearance. The stable sort keeps
  // that order among equal counts before the list is cut to six.
  for (const KillRecord& k : in.kills) {
    if (k.cause != "weapon" && k.cause != "blast") continue;
    auto it = std::find_if(out.weapons.begin(), out.weapons.end(), [&](const auto& w) { return w.first == k.weapon; });
    if (it == out.weapons.end()) {
      out.weapons.emplace_back(k.weapon, 1);
    } else {
      it->second += 1;
    }
  }
  std::stable_sort(out.weapons.begin(), out.weapons.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
  if (out.weapons.size() > kWeaponsShown) out.weapons.resize(kWeaponsShown);

  // Walks the kills from the newest and stops at 24, so the log is newest first.
  for (auto it = in.kills.rbegin(); it != in.kills.rend() && out.log.size() < kLogShown; ++it) out.log.push_back(*it);
  return out;
}

}  // namespace cf
