#include "app/cli/cli_sim.hpp"

#include "app/cli/cli_map.hpp"
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "support/temp_dir.hpp"

namespace cf {
namespace {

// Runs `sim` with a script written to a temporary file and returns the parsed summary.
nlohmann::json simWith(const std::string& script, const std::string& seconds) {
  test::TempDir tmp;
  const auto path = (tmp.path() / "script.txt").string();
  std::ofstream(path) << script;
  const CliResult r = cmdSim({"--world", "test", "--seconds", seconds, "--script", path});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(CliSim, ScriptedLocalPlayer) {
  const auto idle = simWith("", "2");
  EXPECT_EQ(idle["steps"], 120);
  EXPECT_EQ(idle["deathCause"], nullptr);
  const double startZ = idle["position"]["z"];

  const auto walk = simWith("0-119 forward\n", "2");
  const auto run = simWith("0-119 forward sprint\n", "2");
  const double walked = startZ - walk["position"]["z"].get<double>();
  const double ran = startZ - run["position"]["z"].get<double>();
  EXPECT_GT(walked, 4);   // yaw 0 walks toward -z
  EXPECT_GT(ran, walked * 1.2);
  EXPECT_EQ(walk["position"]["x"], idle["position"]["x"]);
  EXPECT_EQ(walk["health"], 100);

  // Turn right by 45 degrees toward the lava pool, walk in, and burn once the spawn grace is over.
  // The body comes back after the respawn delay; the feed keeps the death.
  const auto lava = simWith("0 look:0.7853981633974483,0\n1-900 forward\n", "15");
  EXPECT_EQ(lava["deaths"], 1);
  ASSERT_EQ(lava["kills"].size(), 1u);
  EXPECT_EQ(lava["kills"][0]["victim"], "PLAYER");
  EXPECT_EQ(lava["kills"][0]["killer"], "PLAYER");  // a hazard death is booked to the victim
  EXPECT_EQ(lava["kills"][0]["weapon"], "LAVA");
}

TEST(CliSim, RefusesBadArguments) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--world", "moon"}, "cairnfall: sim: unknown world 'moon' (known: test, map)\n"},
      {{"--seconds", "-1"}, "cairnfall: sim: --seconds must be a number from 0 to 86400\n"},
      {{"--seconds", "nan"}, "cairnfall: sim: --seconds must be a number from 0 to 86400\n"},
      {{"--script", "/nonexistent/script.txt"}, "cairnfall: sim: cannot read script '/nonexistent/script.txt'\n"},
      {{"--seconds"}, "cairnfall: --seconds needs a value\n"},
      {{"--fast"}, "cairnfall: sim: unknown option '--fast' (try: cairnfall help)\n"},
      {{"--difficulty", "godlike"},
       "cairnfall: sim: unknown difficulty 'godlike' (known: recruit, regular, veteran, hardened)\n"},
      {{"--difficulty"}, "cairnfall: --difficulty needs a value\n"},
      {{"--bots", "-1"}, "cairnfall: sim: --bots must be a whole number from 0 to 64\n"},
      {{"--bots", "1e9"}, "cairnfall: sim: --bots must be a whole number from 0 to 64\n"},
      {{"--bots", "2.5"}, "cairnfall: sim: --bots must be a whole number from 0 to 64\n"},
      {{"--bots", ""}, "cairnfall: sim: --bots must be a whole number from 0 to 64\n"},
      // Echoed text shows control characters escaped, and broken UTF-8 as a browser decodes it.
      {{"--world", "moon\n\x1b[31mred"}, "cairnfall: sim: unknown world 'moon\\n\\x1b[31mred' (known: test, map)\n"},
      {{"--difficulty", "\t\r\x7f\\\xc2\x9b\xe2\x82"},
       "cairnfall: sim: unknown difficulty '\\t\\r\\x7f\\\\\\x9b\xef\xbf\xbd' (known: recruit, regular, veteran, hardened)\n"},
      {{"--script", "/nonexistent/\x07.txt"}, "cairnfall: sim: cannot read script '/nonexistent/\\x07.txt'\n"},
      {{"--online", "0"}, "cairnfall: sim: --online must be a whole number from 1 to 8\n"},
      {{"--online", "9"}, "cairnfall: sim: --online must be a whole number from 1 to 8\n"},
      {{"--online"}, "cairnfall: --online needs a value\n"},
  };
  for (const auto& c : cases) {
    const CliResult r = cmdSim(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_EQ(r.err, c.message) << c.args[0];
  }
  test::TempDir tmp;
  const auto path = (tmp.path() / "bad.txt").string();
  std::ofstream(path) << "0-10 forward\n5 moonwalk\n";
  const CliResult r = cmdSim({"--script", path});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(r.err.find("line 2: unknown action 'moonwalk'"), std::string::npos) << r.err;
  // A folder opens but cannot be read: refused, not played as an empty script.
  const CliResult folder = cmdSim({"--script", tmp.path().string()});
  EXPECT_EQ(folder.exitCode, 2);
  EXPECT_EQ(folder.err, "cairnfall: sim: cannot read script '" + tmp.path().string() + "'\n");
}

// The rules id comes back in the summary as given; broken UTF-8 in it reads as a browser reads it
// instead of stopping the tool.
TEST(CliSim, TheRulesIdComesBackAsABrowserReadsIt) {
  const CliResult r = cmdSim({"--seconds", "0", "--rules", "ff\xff" "a\xe2\x82"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["rules"], "ff\xef\xbf\xbd" "a\xef\xbf\xbd");
}

// Bots play a generated map headless, and the summary reports each one.
TEST(CliSim, BotsPlayAndAreReported) {
  const CliResult r = cmdSim({"--world", "map", "--seed", "s1", "--theme", "grass", "--rules", "tdm", "--bots", "5",
                              "--difficulty", "veteran", "--seconds", "20"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto out = nlohmann::json::parse(r.out);
  EXPECT_EQ(out["difficulty"], "veteran");
  ASSERT_EQ(out["bots"].size(), 5u);
  int team0 = 0;
  double walked = 0;
  for (const auto& b : out["bots"]) {
    for (const char* key : {"id", "team", "kills", "deaths", "metresWalked", "secondsStuck", "cellsDug"})
      EXPECT_TRUE(b.contains(key)) << key;
    team0 += b["team"] == 0;
    walked += b["metresWalked"].get<double>();
    EXPECT_LE(b["secondsStuck"].get<double>(), 20);
  }
  EXPECT_EQ(team0, 2) << "bots 2 and 4 join the player's side";
  EXPECT_GT(walked, 5 * 20) << "bots walk about";
}

// Every mode plays on the map it asks for, and the summary names that map as `map` would.
TEST(CliSim, EachRulesIdPlaysItsOwnMap) {
  const struct {
    const char* rules;
    int size;
  } cases[] = {{"ffa", 128},        {"tdm", 128}, {"ctf", 128},   {"bb", 128}, {"hardpoint", 128},
               {"domination", 128}, {"td", 128},  {"lights", 48}, {"nonsense", 128}};
  for (const auto& c : cases) {
    const CliResult r = cmdSim({"--world", "map", "--seed", "s1", "--theme", "grass", "--rules", c.rules, "--seconds", "0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto summary = nlohmann::json::parse(r.out);
    EXPECT_EQ(summary["map"]["sx"], c.size) << c.rules;
    EXPECT_EQ(summary["map"]["sy"], 48) << c.rules;
    EXPECT_EQ(summary["map"]["sz"], c.size) << c.rules;
    std::vector<std::string> mapArgs = {"s1", "grass"};
    if (std::string(c.rules) == "bb") mapArgs = {"s1", "grass", "--diamonds", "60"};
    if (std::string(c.rules) == "lights") mapArgs = {"s1", "grass", "--lights", "--size", "48"};
    const auto map = nlohmann::json::parse(cmdMap(mapArgs).out);
    EXPECT_EQ(summary["map"]["digest"], map["digest"]) << c.rules;
  }
}

// The block tool on a generated map: slot 7, look straight down (a positive look dy turns down,
// as the mouse does), three presses a second apart.
TEST(CliSim, MiningStraightDownStocksTheBlocks) {
  test::TempDir tmp;
  const auto path = (tmp.path() / "dig.txt").string();
  std::ofstream(path) << "0 slot7 look:0,1.5\n60 fire\n120 fire\n180 fire\n";
  const auto before = nlohmann::json::parse(
      cmdSim({"--world", "map", "--seed", "s1", "--theme", "grass", "--seconds", "0"}).out);
  const CliResult r = cmdSim({"--world", "map", "--seed", "s1", "--theme", "grass", "--seconds", "5", "--script", path});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto after = nlohmann::json::parse(r.out);
  int mined = 0;
  for (const auto& [kind, n] : after["stock"].items()) mined += n.get<int>();
  EXPECT_EQ(mined, 3) << after["stock"].dump();
  EXPECT_GE(after["terrainLog"].get<int>(), 3);
  EXPECT_LT(after["position"]["y"].get<double>(), before["position"]["y"].get<double>() - 2.5);
  EXPECT_EQ(after["items"], nlohmann::json::parse(R"({"medkit": 1, "armor": 1})"));
}

// The summary names the seed's two squads and starts with an empty kill list; the bot count is
// checked like every other number.
TEST(CliSim, BotsSquadsAndKillsInTheSummary) {
  const CliResult idle = cmdSim({"--world", "test", "--seconds", "0", "--bots", "1", "--seed", "s1"});
  ASSERT_EQ(idle.exitCode, 0) << idle.err;
  const auto summary = nlohmann::json::parse(idle.out);
  ASSERT_EQ(summary["squads"].size(), 2u);
  EXPECT_NE(summary["squads"][0], summary["squads"][1]);
  EXPECT_EQ(summary["kills"], nlohmann::json::array());
  const CliResult bad = cmdSim({"--bots", "-1"});
  EXPECT_EQ(bad.exitCode, 2);
}

}  // namespace
}  // namespace cf

namespace cf {
namespace {

TEST(CliSim, AnOnlineRoomAgreesOnItsWorldAndReportsItsTraffic) {
  const CliResult r = cmdSim({"--online", "3", "--seconds", "8", "--bots", "3", "--rules", "tdm", "--seed", "s1", "--theme", "grass"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const auto out = nlohmann::json::parse(r.out);
  EXPECT_EQ(out["online"], 3);
  EXPECT_EQ(out["worldsAgree"], true);
  EXPECT_EQ(out["refusedByRelay"], 0);
  ASSERT_EQ(out["peers"].size(), 3u);
  for (const auto& p : out["peers"]) {
    EXPECT_EQ(p["bodies"], 6) << "three members and three bots on every peer";
    EXPECT_EQ(p["cells"], out["peers"][0]["cells"]);
    EXPECT_GT(p["bytesSentPerSec"].get<double>(), 0);
    EXPECT_GT(p["bytesReceivedPerSec"].get<double>(), 0);
  }
  EXPECT_EQ(out["peers"][0]["host"], true);
  EXPECT_EQ(out["peers"][1]["id"], 2);
  EXPECT_GE(out["mostBytesReceivedPerSec"].get<double>(), out["peers"][1]["bytesReceivedPerSec"].get<double>());
}

}  // namespace
}  // namespace cf
