/*
 * Checks the hit subcommand, which prints the damage of one pellet or swing for a weapon, distance
 * and body zone, and the refusals around it. Flags may come before or after the positional words,
 * as the helmet rows show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/cli/cli_commands.hpp"

namespace cf {
namespace {

// Joins the arguments, each followed by a space, to label failures.
std::string label(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args) s += a + " ";
  return s;
}

TEST(CliHit, PrintsTheDamageOfOnePelletOrSwing) {
  // The rows pin the modifiers. At 10 m the pistol's 38 to the head drops to 29 under a helmet.
  // The knife's 55 to the torso ignores the helmet and rises to 138 from behind. Distance zero
  // still counts as in range.
  const struct {
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"hit", "pistol", "10", "torso"}, "25\n"},
      {{"hit", "pistol", "10", "head"}, "38\n"},
      {{"hit", "pistol", "10", "legs"}, "21\n"},
      {{"hit", "pistol", "10", "head", "--helmet"}, "29\n"},
      {{"hit", "--helmet", "pistol", "10", "head"}, "29\n"},
      {{"hit", "rifle", "37", "torso"}, "21\n"},
      {{"hit", "knife", "1", "torso", "--behind"}, "138\n"},
      {{"hit", "knife", "1", "torso"}, "55\n"},
      {{"hit", "knife", "1", "torso", "--helmet"}, "55\n"},
      {{"hit", "knife", "2.7", "torso"}, "0\n"},    // out of the knife's reach
      {{"hit", "sword", "3.1", "torso"}, "68\n"},   // the sword reaches farther
      {{"hit", "pistol", "161", "torso"}, "0\n"},   // beyond the hitscan range
      {{"hit", "pistol", "0", "torso"}, "25\n"},
      {{"hit", "laser", "10", "torso"}, "3\n"},     // its damage per second over its rate
  };
  for (const auto& c : cases) {
    const CliResult r = runCli(c.args);
    EXPECT_EQ(r.exitCode, 0) << label(c.args) << r.err;
    EXPECT_EQ(r.out, c.out) << label(c.args);
    EXPECT_EQ(r.err, "") << label(c.args);
  }
}

TEST(CliHit, RefusalsGiveOneLineAndExitTwo) {
  // Also refused are a flag that does not fit the weapon, such as --behind on a pistol, a repeated
  // flag, a zone spelt with a capital, and a knife hit to the head.
  const std::vector<std::vector<std::string>> cases = {
      {"hit"},
      {"hit", "pistol", "10"},
      {"hit", "pistol", "10", "torso", "extra"},
      {"hit", "bazooka", "10", "torso"},
      {"hit", "pistol", "10", "neck"},
      {"hit", "pistol", "10", "Head"},
      {"hit", "pistol", "-1", "torso"},
      {"hit", "pistol", "-0.001", "torso"},
      {"hit", "pistol", "nan", "torso"},
      {"hit", "pistol", "Infinity", "torso"},
      {"hit", "pistol", "ten", "torso"},
      {"hit", "pistol", "", "torso"},
      {"hit", "pistol", "10", "torso", "--behind"},
      {"hit", "pistol", "10", "torso", "--helmet", "--helmet"},
      {"hit", "pistol", "10", "torso", "--front"},
      {"hit", "rocket", "10", "torso"},
      {"hit", "grenade", "1", "torso"},
      {"hit", "blocks", "1", "torso"},
      {"hit", "knife", "1", "head"},
  };
  for (const auto& args : cases) {
    const CliResult r = runCli(args);
    EXPECT_EQ(r.exitCode, 2) << label(args);
    EXPECT_EQ(r.out, "") << label(args);
    // This requires exactly one newline, and the next check puts it at the end.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << label(args) << r.err;
    EXPECT_EQ(r.err.back(), '\n') << label(args);
  }
}

TEST(CliHit, ListedInTheHelp) {
  // The search includes the newline and two-space indent, so the entry must open a help line.
  EXPECT_NE(runCli({"help"}).out.find("\n  hit WEAPON DISTANCE ZONE"), std::string::npos);
}

}  // namespace
}  // namespace cf
