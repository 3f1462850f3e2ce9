// Shot effects: the short-lived tracer lines and muzzle flashes of resolved shots, as line
// segments the renderer draws over the world.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "render/scene.hpp"

namespace cf {

inline constexpr double kTracerSeconds = 0.08;
inline constexpr double kMuzzleFlashSeconds = 0.06;
inline constexpr std::size_t kMaxTracers = 48;  // a fixed pool: the oldest goes first

class ShotEffects {
 public:
  // A shot from the muzzle at `from` to `to`; the laser draws as a beam colour.
  void add(const glm::dvec3& from, const glm::dvec3& to, bool laser = false);
  // Ages every effect by dt seconds; expired ones go.
  void tick(double dt);
  bool empty() const { return tracers_.empty(); }
  // Line segments (pairs of positions, colours per vertex): each live tracer, and a small star
  // at the muzzle while its flash lasts.
  MeshData lines() const;

 private:
  struct Tracer {
    glm::dvec3 from;
    glm::dvec3 to;
    bool laser = false;
    double age = 0;
  };
  std::vector<Tracer> tracers_;
};

}  // namespace cf
