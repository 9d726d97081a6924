/*
 * Answers point picks and ray casts on the Box2D world, mapping the fixtures it reports back to
 * their Collider2D. Both queries turn away non-finite input, then carry out pending rebuilds
 * before looking at shapes, and filter by layer mask and the trigger setting. A ray with no
 * length, or one allowed to start inside a shape, goes through the point pick first. Picks share a
 * single remembered answer, so two alternating questions keep replacing each other's.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/world_helpers.h"

namespace pz {

namespace {

constexpr float kMaxRayLength = 10000;  // metres; an infinite cast stops here

}  // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// ---- queries -----------------------------------------------------------------------------------

Collider2D* PhysicsWorld::overlapPoint(Vec2 point, std::uint32_t layerMask) {
  if (!finite(point)) return nullptr;
  if (!pendingRebuilds_.empty()) carryOutRebuilds();
  // Every activatable item picks at the pointer every frame: the same question in an unchanged
  // world (no step, no shape built, removed or moved, no layer changed) gets the last answer.
  const std::uint64_t sceneChanges = engine_.scene().codeChanges();
  PickMemo& memo = lastPick_;
  if (memo.valid && memo.point == point && memo.mask == layerMask && memo.shapeEpoch == shapeEpoch_ &&
      memo.sceneChanges == sceneChanges && memo.triggers == settings_.queriesHitTriggers)
    return memo.hit;
  struct Query final : b2QueryCallback {
    b2Vec2 p;
    std::uint32_t mask;
    bool triggers;
    Collider2D* hit = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      if (!triggers && f->IsSensor()) return true;
      // The tree reports fixtures whose bounding boxes meet the query box, so the exact shape
      // still has to be tested.
      if (!f->TestPoint(p)) return true;
      Collider2D* c = colliderOf(f);
      // Bit n of the mask admits layer n: mask 0x20 lets through layer 5 alone. The & 31 keeps the
      // shift below the width of the mask.
      if (!c || !((mask >> (c->gameObject().layer() & 31)) & 1u)) return true;
      hit = c;
      // False ends the query, so where colliders overlap the first match reported wins, with no
      // depth order.
      return false;
    }
  } query;
  query.p = toB2(point);
  query.mask = layerMask;
  query.triggers = settings_.queriesHitTriggers;
  b2AABB box;
  box.lowerBound = query.p - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = query.p + b2Vec2(1e-4f, 1e-4f);
  world_.QueryAABB(&query, box);
  // A miss is remembered too, as a null hit.
  memo = {true, point, layerMask, shapeEpoch_, sceneChanges, query.triggers, query.hit};
  return query.hit;
}

std::optional<RaycastHit2D> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance,
                                                  std::uint32_t layerMask) {
  if (!finite(origin) || !finite(direction) || std::isnan(distance)) return std::nullopt;
  if (!pendingRebuilds_.empty()) carryOutRebuilds();
  const float len = direction.length();
  auto atOrigin = [&](Collider2D* c, Vec2 normal) {
    RaycastHit2D hit;
    hit.collider = c;
    hit.point = hit.centroid = origin;
    hit.normal = normal;
    return hit;
  };
  // A zero direction cannot be normalised below, so the cast becomes a pick at the origin with a
  // zero normal.
  if (len <= 0 || distance <= 0) {
    if (Collider2D* c = overlapPoint(origin, layerMask)) return atOrigin(c, {});
    return std::nullopt;
  }
  const Vec2 dir = direction / len;
  if (settings_.queriesStartInColliders)
    if (Collider2D* c = overlapPoint(origin, layerMask)) return atOrigin(c, -dir);
  // An infinite distance would give an endpoint that is not finite.
  const float length = std::min(distance, kMaxRayLength);
  struct Cast final : b2RayCastCallback {
    std::uint32_t mask;
    bool triggers;
    Collider2D* hit = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      Collider2D* c = colliderOf(f);
      // Minus one makes Box2D skip this fixture and go on with the ray unclipped.
      if (!c || !((mask >> (c->gameObject().layer() & 31)) & 1u)) return -1;
      if (!triggers && f->IsSensor()) return -1;
      hit = c;
      point = p;
      normal = n;
      fraction = frac;
      // Clips the ray here, so later reports can only be as near or nearer: hits at 0.6 and then
      // 0.3 leave 0.3 stored.
      return frac;
    }
  } cast;
  cast.mask = layerMask;
  cast.triggers = settings_.queriesHitTriggers;
  world_.RayCast(&cast, toB2(origin), toB2(origin + dir * length));
  if (!cast.hit) return std::nullopt;
  RaycastHit2D hit;
  hit.collider = cast.hit;
  hit.point = hit.centroid = fromB2(cast.point);
  hit.normal = fromB2(cast.normal);
  hit.fraction = cast.fraction;
  // The fraction is of the capped length: 0.25 on an infinite cast means 2500 m.
  hit.distance = cast.fraction * length;
  return hit;
}

}  // namespace pz
