#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/assets.h"
#include "engine/physics/box2d_hidden.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/sprite_outline.h"
#include "engine/physics/usable.h"
#include "engine/physics/world_helpers.h"

namespace pz {

namespace {

constexpr float kMinMass = 0.0001f;

float usableGravityScale(float s) { return std::isfinite(s) ? physics::capped(s, physics::kMaxSpeed) : 1.0f; }

b2BodyType toB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

}  // namespace

// ---- bodies ------------------------------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody2D& rb) {
  auto& rt = rb.rt_.value;
  if (rt.world) return;
  GameObject& obj = rb.gameObject();
  // Looked up once: the place is taken for this body as it is asked for.
  if (!bodyByObject_.try_emplace(&obj, &rb).second) {
    rb.authoringFault("the object already has a Rigidbody2D; this one is ignored");
    return;
  }
  Pose pose = worldPose(rb.transform());
  if (!pose.usable()) pose = {};
  b2BodyDef def;
  def.type = toB2(rb.bodyType_);
  def.position = toB2(pose.position);
  def.angle = pose.angle;
  def.enabled = obj.activeInHierarchy() && rb.enabled();
  def.bullet = rb.collisionDetection_ == CollisionDetectionMode2D::Continuous;
  def.gravityScale = usableGravityScale(rb.gravityScale_);
  def.linearDamping = std::max(0.0f, rb.drag_);
  def.angularDamping = std::max(0.0f, rb.angularDrag_);
  def.fixedRotation = hasFlag(rb.constraints_, RigidbodyConstraints2D::FreezeRotation);
  def.userData.pointer = reinterpret_cast<std::uintptr_t>(&rb);
  rt.body = world_.CreateBody(&def);
  rt.world = this;
  rt.index = static_cast<std::uint32_t>(bodies_.size());
  bodies_.push_back(&rb);
  ++nestingVersion_;
  obj.watchChanges();  // a move of it or above it by code is a teleport for the next sync
  rt.watch.seen = rb.transform().changeCount();
  rt.nested = rb.transform().parent() != nullptr;
  refreshAbove(rt.watch, rb.transform());
  rt.shownPosition = rt.previousPosition = pose.position;
  rt.shownAngle = rt.previousAngle = pose.angle;
  // Only bodies already below this one have a list of bodies above that it changes. A copy wakes
  // parents first, so its bodies find none below: the epoch stays, and the write-back after the
  // spawns does not look up the bodies above every nested body of the world again.
  if (adoptColliders(rb)) {
    ++epoch_;
    rt.watch.epoch = epoch_;  // its own list is unchanged by its coming
  }
  applyMass(rb);
  updateConstraintJoint(rb);
  pendingJoints_ = true;
  // Nothing of a new body waits for the walk before the next step (its pose is taken above, and a
  // change of its transform after now is a watched one) but for blending, which the walk counts.
  // A walk over every body for each spawn cost a world of thousands a few tenths of a
  // millisecond for every bullet fired.
  if (rb.interpolation_ == RigidbodyInterpolation2D::Interpolate) mustSync_ = true;
}

void PhysicsWorld::removeBody(Rigidbody2D& rb) {
  auto& rt = rb.rt_.value;
  if (!rt.world) return;
  GameObject& obj = rb.gameObject();
  destroyJointsOf(rb);
  if (auto entry = bodyByObject_.find(&obj); entry != bodyByObject_.end() && entry->second == &rb)
    bodyByObject_.erase(entry);
  releaseColliders(rb);
  world_.DestroyBody(rt.body);
  swapRemove(bodies_, rb, rt.index, [](Rigidbody2D& r) -> std::uint32_t& { return r.rt_->index; });
  if (obj.transform().childCount() > 0) ++epoch_;
  ++nestingVersion_;
  rt = {};
}

void PhysicsWorld::setBodyEnabled(Rigidbody2D& rb, bool on) {
  ++shapeEpoch_;
  b2Body* body = rb.rt_->body;
  if (body && body->IsEnabled() != on) body->SetEnabled(on);
}

namespace {

/// SetTransform works the mass centre out from the origin, which rounds, while a step moves the
/// centre and works the origin out from it. Of the origins a few units in the last place around
/// the saved one, the first that gives back the saved centre exactly.
b2Vec2 originKeeping(const b2Body& body, b2Vec2 origin, float angle, b2Vec2 centre) {
  const b2Rot q(angle);
  const b2Vec2 local = body.GetLocalCenter();
  auto fits = [&](b2Vec2 p) { return b2Mul(b2Transform(p, q), local) == centre; };
  if (fits(origin)) return origin;
  auto step = [](float v, int ulps) {
    for (; ulps > 0; --ulps) v = std::nextafter(v, INFINITY);
    for (; ulps < 0; ++ulps) v = std::nextafter(v, -INFINITY);
    return v;
  };
  constexpr int kReach = 3;
  for (int dx = -kReach; dx <= kReach; ++dx)
    for (int dy = -kReach; dy <= kReach; ++dy)
      if (const b2Vec2 p{step(origin.x, dx), step(origin.y, dy)}; fits(p)) return p;
  return origin;
}

}  // namespace

float PhysicsWorld::lastStepRate() const { return box2d_hidden::lastStepRate(const_cast<b2World&>(world_)); }

void PhysicsWorld::setLastStepRate(float perSecond) {
  if (std::isfinite(perSecond) && perSecond >= 0) box2d_hidden::lastStepRate(world_) = perSecond;
}

void PhysicsWorld::restoreBodyState(Rigidbody2D& rb, Vec2 position, float angle, std::optional<Vec2> centre,
                                    float stillTime) {
  auto& rt = rb.rt_.value;
  if (!rt.body) return;
  b2Vec2 origin = toB2(position);
  if (centre) origin = originKeeping(*rt.body, origin, angle, toB2(*centre));
  rt.body->SetTransform(origin, angle);
  rt.body->SetAwake(true);
  if (std::isfinite(stillTime) && stillTime >= 0) box2d_hidden::stillTime(*rt.body) = stillTime;
  rt.shownPosition = rt.previousPosition = position;
  rt.shownAngle = rt.previousAngle = angle;
  rt.blended = false;
  if (rt.constraintJoint) updateConstraintJoint(rb);
  // The transform shows the pose as write-back would; a change made to it before is seen now.
  writePose(rb, position, angle, &rt.body->GetTransform().q);
  rt.watch.seen = rb.transform().changeCount();
}

void PhysicsWorld::applyBodySettings(Rigidbody2D& rb) {
  ++shapeEpoch_;
  b2Body* body = rb.rt_->body;
  if (!body) return;
  const b2BodyType type = toB2(rb.bodyType_);
  if (body->GetType() != type) body->SetType(type);
  body->SetGravityScale(usableGravityScale(rb.gravityScale_));
  body->SetLinearDamping(std::max(0.0f, rb.drag_));
  body->SetAngularDamping(std::max(0.0f, rb.angularDrag_));
  body->SetBullet(rb.collisionDetection_ == CollisionDetectionMode2D::Continuous);
  const bool fixedRotation = hasFlag(rb.constraints_, RigidbodyConstraints2D::FreezeRotation);
  if (body->IsFixedRotation() != fixedRotation) body->SetFixedRotation(fixedRotation);
  applyMass(rb);
  updateConstraintJoint(rb);
}

void PhysicsWorld::applyMass(Rigidbody2D& rb) {
  rb.rt_->extentsStale = true;  // called whenever its shapes change
  b2Body* body = rb.rt_->body;
  if (!body || body->GetType() != b2_dynamicBody) return;
  // Box2D spreads mass by density; scale it so the total is the body's mass.
  body->ResetMassData();
  const float mass = std::isfinite(rb.mass_) ? std::clamp(rb.mass_, kMinMass, physics::kMaxMass) : 1.0f;
  b2MassData md;
  body->GetMassData(&md);
  if (body->GetFixtureList() == nullptr || !(md.mass > 0) ||
      !std::isfinite(md.mass + md.I + md.center.x + md.center.y)) {
    md.center.SetZero();
    md.I = mass / 6;  // a unit square's inertia, so joints and torques still act sensibly
  } else {
    const float c2 = b2Dot(md.center, md.center);
    float aboutCentre = (md.I - md.mass * c2) * (mass / md.mass);
    // Keep Box2D's own subtraction (I - m c²) safely positive for tiny shapes far from the origin.
    aboutCentre = std::max(aboutCentre, 1e-5f * mass * (1 + c2));
    md.I = aboutCentre + mass * c2;
  }
  md.mass = mass;
  body->SetMassData(&md);
}

void PhysicsWorld::updateConstraintJoint(Rigidbody2D& rb) {
  auto& rt = rb.rt_.value;
  if (rt.constraintJoint) {
    world_.DestroyJoint(rt.constraintJoint);
    rt.constraintJoint = nullptr;
  }
  const bool fx = hasFlag(rb.constraints_, RigidbodyConstraints2D::FreezePositionX);
  const bool fy = hasFlag(rb.constraints_, RigidbodyConstraints2D::FreezePositionY);
  if (!rt.body || rt.body->GetType() != b2_dynamicBody || (!fx && !fy)) return;
  const b2Vec2 centre = rt.body->GetWorldCenter();
  if (fx && fy) {
    b2RevoluteJointDef def;
    def.Initialize(anchorBody_, rt.body, centre);
    rt.constraintJoint = world_.CreateJoint(&def);
  } else {
    b2WheelJointDef def;
    def.Initialize(anchorBody_, rt.body, centre, fx ? b2Vec2(0, 1) : b2Vec2(1, 0));
    def.stiffness = 0;
    def.damping = 0;
    rt.constraintJoint = world_.CreateJoint(&def);
  }
}

void PhysicsWorld::teleport(Rigidbody2D& rb, Vec2 position, float angle) {
  ++shapeEpoch_;
  auto& rt = rb.rt_.value;
  b2Body* body = rt.body;
  const float unwrapped = body->GetAngle() + wrapAngle(angle - body->GetAngle());
  body->SetTransform(toB2(position), unwrapped);
  body->SetAwake(true);
  rt.shownPosition = rt.previousPosition = position;
  rt.shownAngle = rt.previousAngle = unwrapped;
  rt.blended = false;
  if (rt.constraintJoint) updateConstraintJoint(rb);
}

Rigidbody2D* PhysicsWorld::nearestBody(const GameObject& obj) const {
  for (const GameObject* o = &obj; o; o = o->transform().parent())
    if (auto entry = bodyByObject_.find(o); entry != bodyByObject_.end()) return entry->second;
  return nullptr;
}

// ---- colliders ---------------------------------------------------------------------------------

Affine2 PhysicsWorld::toBodyFrame(const Transform& bodyTransform, const Transform& shapeTransform) const {
  // A collider on the body's own top-level object, turned about z alone, is in the body's frame
  // but for its scale. Turning its world matrix back by the body's angle would round: the shape
  // would then depend on the turn it was built at, and a loaded copy, built at another turn than
  // the saved body was, would get other corners and another inertia and step differently.
  if (&bodyTransform == &shapeTransform && !shapeTransform.parent()) {
    const Quat q = shapeTransform.localRotation();
    if (q.x == 0 && q.y == 0) {
      const Vec3 scale = shapeTransform.localScale();
      return {scale.x, 0, 0, scale.y, 0, 0};
    }
  }
  const Pose frame = worldPose(bodyTransform);
  const Affine w = shapeTransform.localToWorld();
  const float c = std::cos(frame.angle), s = std::sin(frame.angle);
  Affine2 m;
  m.a = c * w.m[0][0] + s * w.m[1][0];
  m.b = c * w.m[0][1] + s * w.m[1][1];
  m.c = -s * w.m[0][0] + c * w.m[1][0];
  m.d = -s * w.m[0][1] + c * w.m[1][1];
  const float dx = w.m[0][3] - frame.position.x, dy = w.m[1][3] - frame.position.y;
  m.tx = c * dx + s * dy;
  m.ty = -s * dx + c * dy;
  return m;
}

void PhysicsWorld::attachCollider(Collider2D& c) {
  auto& rt = c.rt_.value;
  if (rt.world) return;
  rt.world = this;
  rt.index = static_cast<std::uint32_t>(colliders_.size());
  colliders_.push_back(&c);
  c.gameObject().watchChanges();  // its moves, rescales and layer changes reach its shapes
  rt.watch.seen = c.transform().changeCount();
  buildFixtures(c);  // from the transform as it is now: only a later change needs the sync
}

void PhysicsWorld::detachCollider(Collider2D& c) {
  auto& rt = c.rt_.value;
  if (!rt.world) return;
  // Fixtures taken off a body one by one cost a walk of its fixture list and, on a dynamic body,
  // Box2D working the mass out again over the rest, each: a shape of a few thousand pieces took a
  // tenth of a second to go. Where the body goes too, DestroyBody takes them all in one pass: a
  // body that goes with the collider (listed after it on its object, or above it) goes first.
  if (Rigidbody2D* rb = rt.body; rb && rb->gameObject().pendingRemoval()) removeBody(*rb);
  if (rt.ownBody) {
    ++shapeEpoch_;
    rt.fixtures.clear();
    world_.DestroyBody(rt.ownBody);
  } else {
    destroyFixtures(c, true);
  }
  swapRemove(colliders_, c, rt.index, [](Collider2D& x) -> std::uint32_t& { return x.rt_->index; });
  // Also when its rebuild was done by another path: the list must not keep a pointer to it.
  if (!pendingRebuilds_.empty()) std::erase(pendingRebuilds_, &c);
  rt = {};
}

void PhysicsWorld::rebuildCollider(Collider2D& c) {
  auto& rt = c.rt_.value;
  if (!rt.world || rt.rebuildPending) return;
  rt.rebuildPending = true;
  pendingRebuilds_.push_back(&c);
}

void PhysicsWorld::carryOutRebuilds() {
  if (world_.IsLocked()) return;  // inside a step's callbacks; the next sync does them
  for (Collider2D* c : pendingRebuilds_) {
    // Built since by another path (moved to another body, rescaled): nothing is left to do.
    if (!c->rt_->rebuildPending) continue;
    destroyFixtures(*c, false);
    buildFixtures(*c);
  }
  pendingRebuilds_.clear();
}

void PhysicsWorld::buildFixtures(Collider2D& c) {
  ++shapeEpoch_;
  ++fixtureBuilds_;
  auto& rt = c.rt_.value;
  rt.rebuildPending = false;
  Transform& ct = c.transform();
  rt.layer = c.gameObject().layer();
  Rigidbody2D* rb = nearestBody(c.gameObject());
  b2Body* host;
  if (rb) {
    if (rt.ownBody) {
      world_.DestroyBody(rt.ownBody);
      rt.ownBody = nullptr;
    }
    rt.body = rb;
    rb->rt_->colliders.push_back(&c);
    rt.toBody = toBodyFrame(rb->transform(), ct);
    host = rb->rt_->body;
  } else {
    rt.body = nullptr;
    Pose pose = worldPose(ct);
    if (!pose.usable()) pose = {};
    if (!rt.ownBody) {
      b2BodyDef def;
      def.position = toB2(pose.position);
      def.angle = pose.angle;
      rt.ownBody = world_.CreateBody(&def);
    } else {
      rt.ownBody->SetTransform(toB2(pose.position), pose.angle);
    }
    rt.toBody = toBodyFrame(ct, ct);
    host = rt.ownBody;
  }
  if (rt.toBody.usable(physics::kMaxCoordinate)) {
    ShapeList shapes;
    c.buildShapes(rt.toBody, shapes);
    b2FixtureDef def;
    def.friction = std::max(0.0f, c.friction_);
    def.restitution = std::max(0.0f, c.bounciness_);
    const float density = std::max(0.0f, c.density_);
    // Box2D works a dynamic body's mass out again over all its fixtures after each one with a
    // density; applyMass below does it once, from the same fixtures, to the same result. So the
    // fixtures come without their density and take it just after.
    const bool massAfter = rb && host->GetType() == b2_dynamicBody;
    def.density = massAfter ? 0.0f : density;
    def.isSensor = c.isTrigger_;
    def.filter = layerFilter(rt.layer);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    const auto make = [&](const b2Shape& s) {
      def.shape = &s;
      b2Fixture* f = host->CreateFixture(&def);
      if (f && massAfter) f->SetDensity(density);
      rt.fixtures.push_back(f);
    };
    for (const b2PolygonShape& s : shapes.polygons) make(s);
    for (const b2CircleShape& s : shapes.circles) make(s);
  }
  if (rb) applyMass(*rb);
}

void PhysicsWorld::destroyFixtures(Collider2D& c, bool updateMass) {
  ++shapeEpoch_;
  auto& rt = c.rt_.value;
  b2Body* host = rt.body ? rt.body->rt_->body : rt.ownBody;
  if (host)
    for (b2Fixture* f : rt.fixtures) host->DestroyFixture(f);
  rt.fixtures.clear();
  if (Rigidbody2D* rb = rt.body) {
    std::erase(rb->rt_->colliders, &c);
    rt.body = nullptr;
    if (updateMass) applyMass(*rb);
  }
}

void PhysicsWorld::applyMaterial(Collider2D& c) {
  ++shapeEpoch_;
  for (b2Fixture* f : c.rt_->fixtures) {
    f->SetSensor(c.isTrigger_);
    f->SetFriction(std::max(0.0f, c.friction_));
    f->SetRestitution(std::max(0.0f, c.bounciness_));
    f->SetDensity(std::max(0.0f, c.density_));
  }
  if (Rigidbody2D* rb = c.rt_->body) applyMass(*rb);
}

bool PhysicsWorld::adoptColliders(Rigidbody2D& rb) { return adoptCollidersBelow(rb, rb.gameObject()); }

bool PhysicsWorld::adoptCollidersBelow(Rigidbody2D& rb, GameObject& obj) {
  // Colliders at or below the new body that sat on a static body or on a body further up. The
  // walk stops at objects with bodies of their own: what lies below them stays theirs.
  if (&obj != &rb.gameObject() && bodyByObject_.contains(&obj)) return true;
  for (std::size_t i = 0; i < obj.components().size(); ++i) {
    auto* c = detail::asKind<Collider2D>(obj.components()[i].get());
    if (!c || !c->rt_->world || c->rt_->body == &rb) continue;
    destroyFixtures(*c, true);
    buildFixtures(*c);
  }
  bool bodiesBelow = false;
  for (GameObject* child : obj.transform().children()) bodiesBelow = adoptCollidersBelow(rb, *child) || bodiesBelow;
  return bodiesBelow;
}

void PhysicsWorld::releaseColliders(Rigidbody2D& rb) {
  // Only removeBody calls this, and DestroyBody then takes every fixture left on the body in one
  // pass. Destroying them here one by one made Box2D work the body's mass out again over all the
  // rest after each, which grew with the square of the count: a body of a few thousand shapes
  // took a frame of a tenth of a second to go.
  const auto attached = std::exchange(rb.rt_->colliders, {});
  ++shapeEpoch_;
  for (Collider2D* c : attached) {
    c->rt_->fixtures.clear();
    c->rt_->body = nullptr;
  }
  // Colliders that stay move to the next body up, or to static bodies of their own.
  for (Collider2D* c : attached)
    if (!c->gameObject().pendingRemoval()) buildFixtures(*c);
}

// ---- shapes traced from sprites ---------------------------------------------------------------

const std::vector<std::vector<Vec2>>& PhysicsWorld::spriteOutlines(const std::shared_ptr<Sprite>& sprite) {
  static const std::vector<std::vector<Vec2>> none;
  if (!sprite || !sprite->texture()) return none;
  auto& entry = outlineCache_[sprite.get()];
  const std::uint32_t version = sprite->texture()->version();
  if (!entry || entry->sprite.lock() != sprite || entry->version != version) {
    entry = std::make_unique<OutlineCacheEntry>();
    entry->sprite = sprite;
    entry->version = version;
    entry->outlines = traceSpriteOutlines(*sprite);
  }
  return entry->outlines;
}

}  // namespace pz
