// Bot perception: which enemies a bot sees, and how it scores them as targets.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

#include "world/world.hpp"

namespace cf {

// What a bot knows of one other body.
struct SeenBody {
  int id = 0;
  int team = 0;
  glm::dvec3 feet{0};
  glm::dvec3 eye{0};
  double yaw = 0;
  double health = 0;
  double maxHealth = 100;
  bool alive = true;
  bool spectator = false;
  bool civilian = false;
  bool enemy = false;        // by the match's hostility rule
  bool onObjective = false;  // standing on the mode's objective
  int grudges = 0;           // times it killed this bot
};

// A visible enemy: alive, not a spectator or civilian, its eye within 90 m of the bot's eye, not
// behind the bot's level facing (dot > −0.4), and in line of sight eye to eye.
bool canSee(const World& world, const glm::dvec3& botEye, double botYaw, const SeenBody& other);

// Whether `enemy` threatens one of the bot's team-mates: within 45 m of the bot, with a living
// team-mate at no more than 0.75 health within 22 m of it and in front of it (dot > 0.5).
bool threatensAlly(const glm::dvec3& botFeet, const SeenBody& enemy, std::span<const SeenBody> mates);

// The target score of a visible enemy for a bot in `role` ("assault", "defend", "support",
// "hunt"): closeness, the enemy's wounds, threat to allies, the objective, facing the bot,
// grudges; the current target keeps +15.
double targetScore(const glm::dvec3& botFeet, std::string_view role, const SeenBody& enemy, bool threatening,
                   bool current);

// The best visible enemy by score, or nothing.
// The best of the enemies already known to be visible, by score; `others` are every body, of
// which the bot's team-mates count for threats.
std::optional<int> bestTarget(const glm::dvec3& botFeet, std::string_view role, int botTeam,
                              std::span<const SeenBody> visible, std::span<const SeenBody> others,
                              std::optional<int> current);

std::optional<int> pickTarget(const World& world, const glm::dvec3& botEye, const glm::dvec3& botFeet, double botYaw,
                              std::string_view role, int botTeam, std::span<const SeenBody> others,
                              std::optional<int> current);

}  // namespace cf
