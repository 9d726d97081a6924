#pragma once
// Plain physics records shared by the component kinds and the queries: force modes, body
// options, contact points, collision events and ray-cast hits.

#include <array>
#include <cstdint>
#include <limits>

#include "engine/core/math.h"

namespace pz {

class Collider2D;
class Rigidbody2D;
class GameObject;

/// Force: a continuous force over the next step (velocity change = force × step ÷ mass).
/// Impulse: an instant change of momentum (velocity change = force ÷ mass, now).
enum class ForceMode2D { Force = 0, Impulse = 1 };

/// Dynamic: moved by forces and contacts. Kinematic: moved only by code (velocity, move-position),
/// pushes dynamic bodies. Static: never moves.
enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

/// Each axis can be frozen on its own; freezing rotation keeps the angle where it is.
enum class RigidbodyConstraints2D : int {
  None = 0,
  FreezePositionX = 1,
  FreezePositionY = 2,
  FreezeRotation = 4,
  FreezePosition = 3,
  FreezeAll = 7,
};
constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
  return static_cast<RigidbodyConstraints2D>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasFlag(RigidbodyConstraints2D set, RigidbodyConstraints2D flag) {
  return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

/// None: the object is drawn at the pose of the last step. Interpolate: drawn at a pose blended
/// between the last two steps, so motion looks smooth when frames and steps do not line up.
enum class RigidbodyInterpolation2D { None = 0, Interpolate = 1 };

/// Discrete: collisions found at the end of each step. Continuous: the body is swept through the
/// step so fast bodies do not pass through thin ones.
enum class CollisionDetectionMode2D { Discrete = 0, Continuous = 1 };

inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// One point of a contact between two colliders.
struct ContactPoint2D {
  Vec2 point;            ///< world position, metres
  Vec2 normal;           ///< unit normal pointing from the other collider towards this one
  float separation = 0;  ///< negative when overlapping, metres
};

/// What onCollisionEnter receives, seen from the object that gets the call. The pointers are valid
/// for the duration of the call only.
struct Collision2D {
  Collider2D* collider = nullptr;         ///< the other collider
  Collider2D* otherCollider = nullptr;    ///< this object's collider that took part
  Rigidbody2D* rigidbody = nullptr;       ///< the other collider's body (none for static scenery)
  Rigidbody2D* otherRigidbody = nullptr;  ///< this side's body, or none
  /// The other body's object, or the other collider's object when it has no body.
  GameObject* gameObject = nullptr;
  /// Velocity of the other side minus this side at the first contact point, at the moment the
  /// contact began (before the step resolved it), metres per second.
  Vec2 relativeVelocity;
  std::array<ContactPoint2D, 2> contacts{};
  int contactCount = 0;
};

/// A ray-cast or pointer-pick result.
struct RaycastHit2D {
  Collider2D* collider = nullptr;  ///< valid until the end of the frame
  Vec2 point;                      ///< where the ray met the shape, world metres
  Vec2 normal;                     ///< surface normal there (zero for a pick)
  Vec2 centroid;                   ///< the ray's end at the hit: equal to point for a ray
  float distance = 0;              ///< from the origin, metres
  float fraction = 0;              ///< distance as a fraction of the cast length
  Rigidbody2D* rigidbody() const;  ///< the hit collider's body, or none
  GameObject* gameObject() const;  ///< the hit collider's own object
};

}  // namespace pz
