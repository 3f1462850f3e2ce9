/*
 * Moves the camera each frame: it eases the eye height, decays and applies shake to yaw and pitch,
 * places the camera in first or third person, and eases the field of view. yaw, pitch, eyeH,
 * shakeAmt and curFov carry over between update calls, while addShake and syncFrom change them
 * between frames.
 */
#include "render/camera_rig.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace cf {

CameraRig::CameraRig(double fov, std::function<double()> random)
    : curFov(fov), baseFov(fov), random_(std::move(random)) {
  if (!random_) {
    // The shared_ptr lets every copy of the std::function draw from one engine state.
    auto engine = std::make_shared<std::minstd_rand>(std::random_device{}());
    random_ = [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
  }
}

void CameraRig::addShake(double amount) {
  if (!std::isfinite(amount)) return;
  shakeAmt = std::clamp(shakeAmt + amount, 0.0, kMaxShake);
}

void CameraRig::syncFrom(double newYaw, double newPitch) {
  if (std::isfinite(newYaw)) yaw = newYaw;
  if (std::isfinite(newPitch)) pitch = std::clamp(newPitch, -kMaxPitch, kMaxPitch);
}

CameraPose CameraRig::update(const glm::dvec3& eyeBase, const Frame& f, const RayProbe& probe) {
  const double dt = std::isfinite(f.dt) ? std::max(0.0, f.dt) : 0.0;
  const double targetEye = std::isfinite(f.eyeHeight) ? f.eyeHeight : kStandEye;
  // Closes a share of the gap set by dt × 14, capped at the whole gap; for example dt = 0.05
  // closes 70%.
  eyeH += (targetEye - eyeH) * std::min(1.0, dt * 14);
  // Easing down lags the body; past the ceiling, a body ducking under a gap at speed would look
  // out of the block over it.
  if (eyeH > f.eyeCeiling) eyeH = f.eyeCeiling;
  const glm::dvec3 eye = eyeBase + glm::dvec3(0, eyeH, 0);

  // Decays the shake; dt = 0.1 keeps 30% of it, and dt of 1/7 or more zeroes it.
  shakeAmt *= std::max(0.0, 1 - dt * 7);
  yaw += (random_() - 0.5) * shakeAmt * 0.05;
  pitch = std::clamp(pitch + (random_() - 0.5) * shakeAmt * 0.05, -kMaxPitch, kMaxPitch);

  const glm::dvec3 forward = lookDirection(yaw, pitch);
  CameraPose pose;
  if (f.thirdPerson) {
    const glm::dvec3 back = -forward;
    double dist = kThirdPersonFree;
    if (probe) {
      // Stops 0.35 short of the hit but never nearer than 0.6; a hit at 2.0 gives 1.65.
      if (const auto hit = probe(eye, back, kThirdPersonReach)) dist = std::max(0.6, *hit - 0.35);
    }
    pose.position = eye + back * dist;
    pose.target = eye + forward * 8.0;
  } else {
    pose.position = eye;
    pose.target = eye + forward;
  }

  const double ads = std::clamp(f.ads, 0.0, 1.0);
  const double targetFov = baseFov * (1 + (f.adsFovMul - 1) * ads);
  // Inside 0.01 of the target, easing stops. With base 78, adsFovMul 0.5 and ads 1, the target is
  // 39.
  if (std::abs(targetFov - curFov) > 0.01) curFov += (targetFov - curFov) * std::min(1.0, dt * 12);
  pose.fov = curFov;
  return pose;
}

}  // namespace cf
