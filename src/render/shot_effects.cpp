/*
 * Keeps a bounded list of resolved shots that tick ages and drops after kTracerSeconds. Each call
 * to lines() rebuilds a new line mesh from that list: one coloured segment per tracer, plus a
 * three-arm muzzle star while the shot is younger than kMuzzleFlashSeconds.
 */
#include "render/shot_effects.hpp"

#include <algorithm>
#include <cmath>

namespace cf {
namespace {

constexpr float kTracer[3] = {1.0f, 0.86f, 0.55f};
constexpr float kLaser[3] = {1.0f, 0.25f, 0.2f};
constexpr float kFlash[3] = {1.0f, 0.95f, 0.7f};
constexpr double kFlashArm = 0.12;  // m of each arm of the muzzle star
constexpr double kTracerStart = 0.6;  // m past the muzzle where the tracer begins

// Appends both ends as vertices with an upward normal, and leaves uvs empty. Each index is the
// running index count, which equals the vertex's position only because every vertex of this mesh
// comes through here with exactly one index.
void segment(MeshData& m, const glm::dvec3& a, const glm::dvec3& b, const float (&c)[3]) {
  for (const glm::dvec3& p : {a, b}) {
    m.positions.insert(m.positions.end(), {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
    m.normals.insert(m.normals.end(), {0, 1, 0});
    m.colors.insert(m.colors.end(), {c[0], c[1], c[2]});
    m.indices.push_back(static_cast<std::uint32_t>(m.indices.size()));
  }
}

}  // namespace

void ShotEffects::add(const glm::dvec3& from, const glm::dvec3& to, bool laser) {
  // At 48 live tracers the oldest, at the front, is dropped so the newest always fits.
  if (tracers_.size() >= kMaxTracers) tracers_.erase(tracers_.begin());
  tracers_.push_back({from, to, laser, 0});
}

void ShotEffects::tick(double dt) {
  if (!std::isfinite(dt) || dt <= 0) return;
  for (Tracer& t : tracers_) t.age += dt;
  std::erase_if(tracers_, [](const Tracer& t) { return t.age >= kTracerSeconds; });
}

MeshData ShotEffects::lines() const {
  MeshData m;
  for (const Tracer& t : tracers_) {
    const glm::dvec3 d = t.to - t.from;
    const double len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // A shot no longer than the 0.6 m offset draws nothing, flash included; the negated test also
    // skips a NaN length.
    if (!(len > kTracerStart)) continue;
    const glm::dvec3 u = d / len;
    // The tracer leaves the muzzle a little ahead, so it does not start inside the view.
    segment(m, t.from + u * kTracerStart, t.to, t.laser ? kLaser : kTracer);
    if (t.age < kMuzzleFlashSeconds) {
      const glm::dvec3 c = t.from + u * kTracerStart;
      for (const glm::dvec3 arm : {glm::dvec3(kFlashArm, 0, 0), glm::dvec3(0, kFlashArm, 0), glm::dvec3(0, 0, kFlashArm)})
        segment(m, c - arm, c + arm, kFlash);
    }
  }
  return m;
}

}  // namespace cf
