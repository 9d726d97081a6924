#pragma once
// What the physics world's files share: conversions to and from Box2D, the pose of a transform as
// Box2D sees it, the swap-and-pop removal the world's lists use, and the sprite outline cache's
// entry. Only the world's own files include it.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

#include <box2d/box2d.h>

#include "engine/core/transform.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/usable.h"

namespace pz {

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
inline bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline float wrapAngle(float a) { return std::remainder(a, 2 * std::numbers::pi_v<float>); }

inline float zRadians(const Quat& q) {
  if (q.x == 0 && q.y == 0) return 2 * std::atan2(q.z, q.w);
  return q.zDegrees() * kDegToRad;
}

struct Pose {
  Vec2 position;
  float angle = 0;  // radians
  bool usable() const {
    return physics::usable(position, physics::kMaxCoordinate) && physics::usable(angle, physics::kMaxAngle);
  }
};

inline Pose worldPose(const Transform& t) {
  if (!t.parent()) return {t.localPosition().xy(), wrapAngle(zRadians(t.localRotation()))};
  return {t.position().xy(), wrapAngle(zRadians(t.rotation()))};
}

inline Joint2D* jointOf(b2Joint* j) { return reinterpret_cast<Joint2D*>(j->GetUserData().pointer); }

template <class T>
void swapRemove(std::vector<T*>& list, T& item, std::uint32_t& index, auto&& indexOf) {
  if (index >= list.size() || list[index] != &item) return;
  T* last = list.back();
  list[index] = last;
  indexOf(*last) = index;
  list.pop_back();
  index = ~0u;
}

// The world's life and its sprite outline cache are in different files; both need the entry whole.
struct PhysicsWorld::OutlineCacheEntry {
  std::weak_ptr<Sprite> sprite;
  std::uint32_t version = 0;
  std::vector<std::vector<Vec2>> outlines;
};

}  // namespace pz
