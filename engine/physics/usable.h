#pragma once
// What a value must be before it may reach Box2D. Box2D has no defence against a NaN or an
// enormous number: one such value in a body spreads through its joints and contacts within a
// step, and a non-finite bounding box overlaps every other one in the broad phase, so each step
// then pairs every shape with every other. Every call into Box2D with outside numbers goes
// through these checks first.

#include <algorithm>
#include <cmath>

#include "engine/core/assert.h"
#include "engine/core/math.h"

namespace pz::physics {

constexpr float kMaxCoordinate = 1e5f;    ///< metres from the origin; floats keep millimetres there
constexpr float kMaxSpeed = 1e4f;         ///< metres per second
constexpr float kMaxAngularSpeed = 1e4f;  ///< radians per second
constexpr float kMaxForce = 1e12f;        ///< newtons, or newton-seconds for an impulse
constexpr float kMaxMass = 1e9f;          ///< kilograms
constexpr float kMaxAngle = 1e7f;         ///< radians, unwrapped

inline bool usable(float v, float limit) { return std::isfinite(v) && std::abs(v) <= limit; }
inline bool usable(Vec2 v, float limit) { return usable(v.x, limit) && usable(v.y, limit); }

/// v shortened to at most limit long; v must be finite.
inline Vec2 capped(Vec2 v, float limit) {
  PZ_ASSERT(std::isfinite(v.x) && std::isfinite(v.y), "only finite vectors are capped; the rest are refused first");
  // Measured in double: the square of a large finite float overflows, and a vector read as
  // infinitely long would be cut to nothing instead of to the limit.
  const double len = std::hypot(static_cast<double>(v.x), static_cast<double>(v.y));
  return len > limit ? v * static_cast<float>(limit / len) : v;
}

inline float capped(float v, float limit) { return std::clamp(v, -limit, limit); }

}  // namespace pz::physics
