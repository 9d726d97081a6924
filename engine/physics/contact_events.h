#pragma once
// ContactEvents: the Box2D listener and filter of the world. During a step it only records which
// collider pairs began to touch (Box2D must not be changed then); the world hands the records to
// the components after the step, in the order the contacts began. It also applies the layer
// collision matrix, and keeps a collider pair's contact count so a collider made of several
// convex pieces reports one enter, not one per piece.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/b2_fixture.h>
#include <box2d/b2_world_callbacks.h>

class b2World;

#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/unswept_pairs.h"

namespace pz {

class Collider2D;

/// One contact that began in the last step.
struct ContactRecord {
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  bool trigger = false;
  Vec2 velocityA, velocityB;               ///< at the first contact point when it began
  std::array<ContactPoint2D, 2> points{};  ///< normals point from a to b
  int pointCount = 0;
};

class ContactEvents final : public b2ContactListener, public b2ContactFilter {
 public:
  explicit ContactEvents(const PhysicsSettings& settings) : settings_(settings) { records_.reserve(256); }

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
  void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

  /// The pairs the coming step leaves out of its time-of-impact pass.
  UnsweptPairs& unswept() { return unswept_; }

  /// The contacts that began since the last clear(), in order.
  const std::vector<ContactRecord>& records() const { return records_; }
  void clear() { records_.clear(); }
  /// Counts the touching pieces of the world's contacts again, for contacts that were put in
  /// place without the listener (a saved world's).
  void recount(b2World& world);

 private:
  static std::uint64_t pairKey(const Collider2D* a, const Collider2D* b);
  const PhysicsSettings& settings_;
  std::vector<ContactRecord> records_;
  /// Touching piece count per collider pair, for colliders of more than one fixture only.
  std::unordered_map<std::uint64_t, int> multiPieceTouches_;
  UnsweptPairs unswept_;
};

/// The filter data that carries a collider's layer on its fixtures (group index layer + 1; the
/// world's own helper shapes keep 0 and touch everything).
b2Filter layerFilter(int layer);

/// The collider a Box2D fixture stands for (none for the world's own helper shapes).
Collider2D* colliderOf(const b2Fixture* fixture);

}  // namespace pz
