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

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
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

/// Asks the processor for the cache line at p without waiting for it. GCC drops a plain
/// __builtin_prefetch of an address it loads from a member vector, so on x86-64 it is spelt out.
inline void prefetch(const void* p) {
#if defined(__x86_64__)
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
  __builtin_prefetch(p);
#endif
}

// A walk over every body each step (sweeping, checks, write-back) is bound by memory: each body
// reads its component, its Box2D body and its object's transform, three places scattered over the
// heap. Asking for the component two strides ahead and, once it has arrived, for the other two
// one stride ahead hides most of the wait.
inline void PhysicsWorld::prefetchBodies(std::size_t i) const { prefetchBodies(bodies_, i); }

inline void PhysicsWorld::prefetchBodies(const std::vector<Rigidbody2D*>& bodies, std::size_t i) {
  constexpr std::size_t kStride = 16;
  if (i + 2 * kStride < bodies.size()) {
    const Rigidbody2D* far = bodies[i + 2 * kStride];
    prefetch(far);
    prefetch(&far->rt_.value);
    prefetch(reinterpret_cast<const char*>(&far->rt_.value) + 64);
  }
  if (i + kStride < bodies.size()) {
    const Rigidbody2D* near = bodies[i + kStride];
    const char* body = reinterpret_cast<const char*>(near->rt_->body);
    prefetch(body);
    prefetch(body + 64);
    prefetch(&near->gameObject().transform());
  }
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
