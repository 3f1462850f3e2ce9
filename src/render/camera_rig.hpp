// CameraRig: the eye that follows the local player: eye height, shake, field of view, third person.
#pragma once

#include "core/look.hpp"

#include <functional>
#include <limits>
#include <optional>

#include <glm/vec3.hpp>

#include "config/movement.hpp"

namespace cf {

struct CameraPose {
  glm::dvec3 position{0};
  glm::dvec3 target{0};  // the point the camera looks at
  double fov = 78;       // vertical, degrees
};

class CameraRig {
 public:
  static constexpr double kStandEye = kMovement.eyeHeight;
  static constexpr double kMaxPitch = 1.55;
  static constexpr double kMaxShake = 0.6;
  static constexpr double kThirdPersonReach = 3.8;
  static constexpr double kThirdPersonFree = 3.4;

  // Distance along a ray to the first solid cell within maxDist, or nothing.
  using RayProbe = std::function<std::optional<double>(const glm::dvec3& origin, const glm::dvec3& dir, double maxDist)>;

  struct Frame {
    double ads = 0;        // aim blend 0..1
    double adsFovMul = 1;  // the weapon's aim field-of-view factor
    bool thirdPerson = false;
    // m above the feet: where the body's eye is (the rig eases toward it), and the highest the
    // eye may be (the top of the body's box, less headroom), which it never passes.
    double eyeHeight = kStandEye;
    double eyeCeiling = std::numeric_limits<double>::infinity();
    double dt = 0;
  };

  // random() in [0, 1) drives the shake jitter (not seeded: it need not agree between peers).
  explicit CameraRig(double baseFov = 78, std::function<double()> random = {});

  // Moves the rig for one frame from the eye base (feet position) and returns where the camera is.
  CameraPose update(const glm::dvec3& eyeBase, const Frame& frame, const RayProbe& probe);

  void addShake(double amount);
  void syncFrom(double yaw, double pitch);
  void teleportLook(double yaw, double pitch) { syncFrom(yaw, pitch); }

  double yaw = 0;
  double pitch = 0;
  double eyeH = kStandEye;
  double shakeAmt = 0;
  double curFov;
  double baseFov;

 private:
  std::function<double()> random_;
};


}  // namespace cf
