#include "engine/physics/contact_events.h"

#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace pz {

Collider2D* colliderOf(const b2Fixture* fixture) {
  return reinterpret_cast<Collider2D*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

std::uint64_t ContactEvents::pairKey(const Collider2D* a, const Collider2D* b) {
  auto x = reinterpret_cast<std::uintptr_t>(a), y = reinterpret_cast<std::uintptr_t>(b);
  // Box2D may report the two colliders in either order; sorting the addresses gives both orders
  // one key.
  if (x > y) std::swap(x, y);
  return (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(y);
}

namespace {

/// Whether a component where the pair's events go (the collider's object, or its body's) has a
/// collision or trigger hook.
bool takesEvents(const Collider2D& c) {
  constexpr std::uint32_t kHooks = kHookCollision | kHookTrigger;
  if (c.gameObject().componentHooks() & kHooks) return true;
  const Rigidbody2D* rb = c.attachedRigidbody();
  return rb && (rb->gameObject().componentHooks() & kHooks);
}

}  // namespace

void ContactEvents::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  Collider2D* a = colliderOf(fa);
  Collider2D* b = colliderOf(fb);
  if (!a || !b) return;
  // A collider of several convex pieces begins touching once, with its first piece.
  if (a->fixtures().size() > 1 || b->fixtures().size() > 1)
    if (multiPieceTouches_[pairKey(a, b)]++ > 0) return;
  // An event nothing takes is not made: in a tumbling pile of props without listeners that was
  // a manifold and a record for every contact begun, and a hand-out after the step.
  if (!takesEvents(*a) && !takesEvents(*b)) return;
  ContactRecord rec;
  rec.a = a;
  rec.b = b;
  rec.trigger = fa->IsSensor() || fb->IsSensor();
  b2Body* bodyA = fa->GetBody();
  b2Body* bodyB = fb->GetBody();
  b2Vec2 at = 0.5f * (bodyA->GetWorldCenter() + bodyB->GetWorldCenter());
  if (!rec.trigger) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    rec.pointCount = std::min(contact->GetManifold()->pointCount, 2);
    for (int i = 0; i < rec.pointCount; ++i) {
      rec.points[i].point = {wm.points[i].x, wm.points[i].y};
      rec.points[i].normal = {wm.normal.x, wm.normal.y};
      rec.points[i].separation = wm.separations[i];
    }
    if (rec.pointCount > 0) at = wm.points[0];
  }
  const b2Vec2 va = bodyA->GetLinearVelocityFromWorldPoint(at);
  const b2Vec2 vb = bodyB->GetLinearVelocityFromWorldPoint(at);
  rec.velocityA = {va.x, va.y};
  rec.velocityB = {vb.x, vb.y};
  records_.push_back(rec);
}

void ContactEvents::EndContact(b2Contact* contact) {
  if (multiPieceTouches_.empty()) return;
  Collider2D* a = colliderOf(contact->GetFixtureA());
  Collider2D* b = colliderOf(contact->GetFixtureB());
  if (!a || !b) return;
  // With three touching pieces the count goes 3, 2, 1 and the entry is erased at 0, so the next
  // touch starts afresh.
  if (auto it = multiPieceTouches_.find(pairKey(a, b)); it != multiPieceTouches_.end())
    if (--it->second <= 0) multiPieceTouches_.erase(it);
}

void ContactEvents::recount(b2World& world) {
  multiPieceTouches_.clear();
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    Collider2D* a = colliderOf(c->GetFixtureA());
    Collider2D* b = colliderOf(c->GetFixtureB());
    if (c->IsTouching() && a && b && (a->fixtures().size() > 1 || b->fixtures().size() > 1))
      ++multiPieceTouches_[pairKey(a, b)];
  }
}

void ContactEvents::PostSolve(b2Contact* contact, const b2ContactImpulse*) { unswept_.solved(*contact); }

b2Filter layerFilter(int layer) {
  b2Filter f;
  // Layers 0 to 31 become groups 1 to 32, leaving 0 for fixtures without a layer; layer 32 wraps
  // to group 1.
  f.groupIndex = static_cast<int16>((layer & 31) + 1);
  return f;
}

bool ContactEvents::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  // The layers ride in the fixtures' own filter data: the broad phase asks this for every new
  // pair, and reading the fixture it already holds spares a trip to each collider.
  const int a = fa->GetFilterData().groupIndex, b = fb->GetFilterData().groupIndex;
  // This override replaces Box2D's own group rule, so equal positive groups do not force a
  // collision.
  if (a <= 0 || b <= 0) return true;
  return settings_.layersCollide(a - 1, b - 1);
}

}  // namespace pz
