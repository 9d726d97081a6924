/*
 * Runs a Box2D world beside the scene: bodies, colliders, joints and effectors register here, and
 * their runtime records hold the Box2D handles. On a fixed step, transforms changed by code flow
 * into Box2D, requested moves become velocities, effectors push, the world is stepped, and the
 * resulting poses flow back to the transforms before contact events are delivered. Between steps,
 * animate blends the poses of interpolated bodies. Change counters and epochs decide what needs
 * another look, and picks and ray casts read the same Box2D world.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>

#include <box2d/box2d.h>

#include "engine/core/assets.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/joint_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/sprite_outline.h"
#include "engine/physics/usable.h"

namespace pz {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kMaxRayLength = 10000;  // metres; an infinite cast stops here
constexpr float kMinMass = 0.0001f;
constexpr float kMaxSweep = 0.95f * b2_maxTranslation;  // metres per step
constexpr float kMaxTurn = 0.95f * b2_maxRotation;      // radians per step
constexpr float kSweptShare = 0.25f;  // of its own size: a body moving farther in one step is swept
// sweepFastBodies adds this to the step count: a body last fast at step 100 counts as swept while
// steps_ is below 115.
constexpr long long kSweepLinger = 15;
// Upper bound on the parts fixedStep cuts one step into, so a very fast body cannot multiply the
// cost of a step without end.
constexpr int kMaxStepParts = 4;  // steps a fast body stays swept after it was last fast

b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
Vec2 fromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
float usableGravityScale(float s) { return std::isfinite(s) ? physics::capped(s, physics::kMaxSpeed) : 1.0f; }
// Brings an angle into the range -π to π by removing whole turns: 3π/2 becomes -π/2. Angle
// differences go through here so that poses a full turn apart compare as equal.
float wrapAngle(float a) { return std::remainder(a, 2 * kPi); }

/// A turn about z by the angle whose sine and cosine are given, without trigonometry.
Quat quatFromRot(float s, float c) {
  // Uses the half-angle formulas and divides by the larger of w and z, so the divisor stays well
  // away from zero. For 90 degrees, s = 1 and c = 0 give w = 0.707 and z = 1 / 1.414 = 0.707. For
  // 180 degrees the other branch gives z = 1 and w = 0.
  if (c >= 0) {
    const float w = std::sqrt((1 + c) * 0.5f);
    return {0, 0, s / (2 * w), w};
  }
  const float z = std::copysign(std::sqrt((1 - c) * 0.5f), s);
  return {0, 0, z, s / (2 * z)};
}

float zRadians(const Quat& q) {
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

Pose worldPose(const Transform& t) {
  if (!t.parent()) return {t.localPosition().xy(), wrapAngle(zRadians(t.localRotation()))};
  return {t.position().xy(), wrapAngle(zRadians(t.rotation()))};
}

// The tolerance grows with the coordinate because the spacing of floats does: about 0.01 m at x =
// 1000. Without it, rounding in a written-back pose would pass for a move by code and teleport the
// body.
bool samePose(Vec2 a, float angleA, Vec2 b, float angleB) {
  const float tol = 1e-5f * (1 + std::max(std::abs(a.x), std::abs(a.y)));
  return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(wrapAngle(angleA - angleB)) <= 1e-5f;
}

b2BodyType toB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}

// Null for the joints of updateConstraintJoint, which carry no user data; destroyJointsOf relies
// on this to tell the two kinds apart.
Joint2D* jointOf(b2Joint* j) { return reinterpret_cast<Joint2D*>(j->GetUserData().pointer); }

// Removes an item in constant time by moving the last one into its slot, so list order is not
// kept. The item's own index is reset at the very end, because when the item is itself the last,
// both indexes are the same variable. An item not found at its index is left alone.
template <class T>
void swapRemove(std::vector<T*>& list, T& item, std::uint32_t& index, auto&& indexOf) {
  if (index >= list.size() || list[index] != &item) return;
  T* last = list.back();
  list[index] = last;
  indexOf(*last) = index;
  list.pop_back();
  index = ~0u;
}

}  // namespace

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
GameObject* RaycastHit2D::gameObject() const { return collider ? &collider->gameObject() : nullptr; }

// One traced sprite. The cache is keyed by address, and a new sprite can reuse the address of a
// freed one, so the weak pointer confirms identity; the version tells whether the texture has
// changed since the trace.
struct PhysicsWorld::OutlineCacheEntry {
  std::weak_ptr<Sprite> sprite;
  std::uint32_t version = 0;
  std::vector<std::vector<Vec2>> outlines;
};

// ---- life ------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine)
    : PhysicsWorld(engine, PhysicsSettings::load(engine.dataPath() / "physics.json", engine.log())) {}

PhysicsWorld::PhysicsWorld(Engine& engine, PhysicsSettings settings)
    : engine_(engine), settings_(std::move(settings)), events_(settings_), world_(toB2(settings_.gravity)) {
  world_.SetContactListener(&events_);
  world_.SetContactFilter(&events_);
  world_.SetAllowSleeping(settings_.allowSleep);
  // Sweeping (Box2D's time-of-impact pass) is turned on per step, only while some body asks for
  // continuous detection: the pass also sweeps every awake body against the scenery, and in a pile
  // of thousands of bodies it costs several times the rest of the step.
  world_.SetContinuousPhysics(false);
  // A default body definition is a static body at the origin with no turn, so for anchorBody_
  // local and world coordinates are the same. Joints to the world and the constraint joints attach
  // to it.
  b2BodyDef anchor;
  anchorBody_ = world_.CreateBody(&anchor);
  movingBodies_.reserve(64);
  nestedScratch_.reserve(64);
}

PhysicsWorld::~PhysicsWorld() {
  // The Box2D world frees every body, fixture and joint; components that outlive it (objects
  // that survive to the very end) must not touch their handles.
  for (Rigidbody2D* rb : bodies_) rb->rt_.value = {};
  for (Collider2D* c : colliders_) c->rt_.value = {};
  for (Joint2D* j : joints_) j->rt_.value = {};
  for (PointEffector2D* e : effectors_) e->rt_.value = {};
  world_.SetContactListener(nullptr);
}

PhysicsWorld& PhysicsWorld::of(Engine& engine) {
  PhysicsWorld* world = engine.get<PhysicsWorld>();
  if (!world) throw std::logic_error("no physics world is installed");
  return *world;
}

void PhysicsWorld::setGravity(Vec2 g) {
  if (!finite(g)) return;
  settings_.gravity = g;
  world_.SetGravity(toB2(g));
}

// A changed rule reaches contacts that already exist only through Refilter. The & 31 matches the
// masking done in the settings' own setLayersCollide.
void PhysicsWorld::setLayersCollide(int a, int b, bool on) {
  settings_.setLayersCollide(a, b, on);
  for (Collider2D* c : colliders_)
    if (c->rt_->layer == (a & 31) || c->rt_->layer == (b & 31))
      for (b2Fixture* f : c->rt_->fixtures) f->Refilter();
}

// ---- transform watching ------------------------------------------------------------------------

void PhysicsWorld::refreshAbove(TransformWatch& w, const Transform& t) {
  // Lists the bodies on the objects above this one, nearest first, so that writeBack can learn
  // whether a write above has carried this object along. The epoch shows when the list was made.
  w.epoch = epoch_;
  w.above.clear();
  for (const GameObject* p = t.parent(); p; p = p->transform().parent())
    if (auto it = bodyByObject_.find(p); it != bodyByObject_.end()) w.above.emplace_back(it->second);
}

bool PhysicsWorld::codeChanged(TransformWatch& w, const Transform& t) {
  // Asking also consumes the change: the next call returns false until the count moves again, so a
  // caller that gets true must act on it.
  if (t.changeCount() == w.seen) return false;
  w.seen = t.changeCount();
  return true;
}

// ---- bodies ------------------------------------------------------------------------------------

void PhysicsWorld::addBody(Rigidbody2D& rb) {
  // The order below matters. The body must be in bodyByObject_ before adoptColliders, since
  // buildFixtures finds its host through that map. Mass comes after the fixtures that shape it,
  // and the constraint joint after mass, because it is anchored at the centre of mass.
  auto& rt = rb.rt_.value;
  if (rt.world) return;
  GameObject& obj = rb.gameObject();
  if (bodyByObject_.count(&obj)) {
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
  bodyByObject_[&obj] = &rb;
  // Bodies below now have one more body above them; the new epoch makes writeBack refresh their
  // lists.
  if (obj.transform().childCount() > 0) ++epoch_;
  rt.watch.seen = rb.transform().changeCount();
  rt.nested = rb.transform().parent() != nullptr;
  refreshAbove(rt.watch, rb.transform());
  rt.shownPosition = rt.previousPosition = pose.position;
  rt.shownAngle = rt.previousAngle = pose.angle;
  adoptColliders(rb);
  applyMass(rb);
  updateConstraintJoint(rb);
  // A joint may have been waiting for this body, and makePendingJoints runs only when this flag is
  // set.
  pendingJoints_ = true;
  mustSync_ = true;
}

void PhysicsWorld::removeBody(Rigidbody2D& rb) {
  // Joints go first, since DestroyBody would free them and leave their components holding dead
  // handles. The map entry goes before releaseColliders, so that the search for a new host passes
  // this body by. The fixtures must be off before the body that owns them is destroyed.
  auto& rt = rb.rt_.value;
  if (!rt.world) return;
  GameObject& obj = rb.gameObject();
  destroyJointsOf(rb);
  if (auto it = bodyByObject_.find(&obj); it != bodyByObject_.end() && it->second == &rb) bodyByObject_.erase(it);
  releaseColliders(rb);
  world_.DestroyBody(rt.body);
  swapRemove(bodies_, rb, rt.index, [](Rigidbody2D& r) -> std::uint32_t& { return r.rt_->index; });
  if (obj.transform().childCount() > 0) ++epoch_;
  rt = {};
}

void PhysicsWorld::setBodyEnabled(Rigidbody2D& rb, bool on) {
  ++shapeEpoch_;
  b2Body* body = rb.rt_->body;
  if (body && body->IsEnabled() != on) body->SetEnabled(on);
}

void PhysicsWorld::restoreBodyState(Rigidbody2D& rb, Vec2 position, float angle) {
  auto& rt = rb.rt_.value;
  if (!rt.body) return;
  rt.body->SetTransform(toB2(position), angle);
  rt.body->SetAwake(true);
  rt.shownPosition = rt.previousPosition = position;
  rt.shownAngle = rt.previousAngle = angle;
  rt.blended = false;
  // The constraint joint is still anchored at the old centre and would pull the body back there.
  if (rt.constraintJoint) updateConstraintJoint(rb);
  // The transform shows the pose as write-back would; a change made to it before is seen now.
  writePose(rb, position, angle, &rt.body->GetTransform().q);
  rt.watch.seen = rb.transform().changeCount();
}

// SetType and SetFixedRotation make Box2D recompute the mass from fixture density, so they are
// called only on a real change and applyMass follows them. The constraint joint comes last because
// it depends on the type, the constraints and the centre of mass.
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

// Gives the body its set mass while keeping the centre that its shapes produce. ResetMassData
// first brings back the density-based values, so repeated calls do not build on an earlier
// scaling.
void PhysicsWorld::applyMass(Rigidbody2D& rb) {
  b2Body* body = rb.rt_->body;
  if (!body || body->GetType() != b2_dynamicBody) return;
  // Box2D spreads mass by density; scale it so the total is the body's mass.
  body->ResetMassData();
  const float mass = std::isfinite(rb.mass_) ? std::clamp(rb.mass_, kMinMass, physics::kMaxMass) : 1.0f;
  b2MassData md;
  body->GetMassData(&md);
  if (body->GetFixtureList() == nullptr || !(md.mass > 0) || !std::isfinite(md.mass + md.I + md.center.x + md.center.y)) {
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
  // Freezes position by tying the centre of mass to the anchor body: both axes with a revolute
  // joint, which still lets the body turn, one axis with a wheel joint. A wheel joint slides along
  // its axis, so freezing x uses the axis (0, 1). The old joint is dropped first, so a repeated
  // call anchors at the present centre.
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
  // Box2D's angle counts full turns and the given one may not, so the nearest equivalent is taken:
  // a body at 6.5 rad sent to 0.3 goes to about 6.58, not back a whole turn. A hinge on the body
  // measures its angle from this number and would jump.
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
    if (auto it = bodyByObject_.find(o); it != bodyByObject_.end()) return it->second;
  return nullptr;
}

// ---- colliders ---------------------------------------------------------------------------------

Affine2 PhysicsWorld::toBodyFrame(const Transform& bodyTransform, const Transform& shapeTransform) const {
  // Turns the shape's world matrix back by the body's angle about the body's position, which
  // leaves scale and shear in the result. A body at (2, 0) turned 90 degrees sees a shape at (2,
  // 3) as lying at (3, 0). Passing the same transform twice leaves no offset, just its scale,
  // which is how joint anchors scale with their object.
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
  rt.watch.seen = c.transform().changeCount();
  buildFixtures(c);
  mustSync_ = true;
}

void PhysicsWorld::detachCollider(Collider2D& c) {
  auto& rt = c.rt_.value;
  if (!rt.world) return;
  destroyFixtures(c, true);
  if (rt.ownBody) world_.DestroyBody(rt.ownBody);
  swapRemove(colliders_, c, rt.index, [](Collider2D& x) -> std::uint32_t& { return x.rt_->index; });
  rt = {};
}

void PhysicsWorld::rebuildCollider(Collider2D& c) {
  if (!c.rt_->world) return;
  destroyFixtures(c, false);
  buildFixtures(c);
}

// A body at or above the object hosts the fixtures; without one, a static body of the collider's
// own does, reused if it already exists. Old fixtures must be gone by now, since this only adds to
// the fixture list and to the body's collider list.
void PhysicsWorld::buildFixtures(Collider2D& c) {
  ++shapeEpoch_;
  auto& rt = c.rt_.value;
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
  // With an unusable placement the collider gets no fixtures but stays registered, so a later
  // transform change can rebuild it.
  if (rt.toBody.usable(physics::kMaxCoordinate)) {
    ShapeList shapes;
    c.buildShapes(rt.toBody, shapes);
    b2FixtureDef def;
    def.friction = std::max(0.0f, c.friction_);
    def.restitution = std::max(0.0f, c.bounciness_);
    def.density = std::max(0.0f, c.density_);
    def.isSensor = c.isTrigger_;
    def.filter = layerFilter(rt.layer);
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&c);
    for (const b2PolygonShape& s : shapes.polygons) {
      def.shape = &s;
      rt.fixtures.push_back(host->CreateFixture(&def));
    }
    for (const b2CircleShape& s : shapes.circles) {
      def.shape = &s;
      rt.fixtures.push_back(host->CreateFixture(&def));
    }
  }
  if (rb) applyMass(*rb);
}

// The host is reached through rt.body, which must therefore still be alive. updateMass is false
// where the caller rebuilds at once or is removing the body.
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
  // SetDensity alone leaves the body's mass data as it was. Density still decides the centre and
  // inertia, even though the total mass is fixed by the component.
  if (Rigidbody2D* rb = c.rt_->body) applyMass(*rb);
}

void PhysicsWorld::adoptColliders(Rigidbody2D& rb) {
  // Colliders at or below the new body that sat on a static body or on a body further up. The
  // walk stops at objects with bodies of their own: what lies below them stays theirs.
  const std::function<void(GameObject&)> visit = [&](GameObject& obj) {
    if (&obj != &rb.gameObject() && bodyByObject_.count(&obj)) return;
    for (std::size_t i = 0; i < obj.components().size(); ++i) {
      auto* c = dynamic_cast<Collider2D*>(obj.components()[i].get());
      if (!c || !c->rt_->world || c->rt_->body == &rb) continue;
      destroyFixtures(*c, true);
      buildFixtures(*c);
    }
    for (GameObject* child : obj.transform().children()) visit(*child);
  };
  visit(rb.gameObject());
}

void PhysicsWorld::releaseColliders(Rigidbody2D& rb) {
  const std::vector<Collider2D*> attached = rb.rt_->colliders;
  for (Collider2D* c : attached) destroyFixtures(*c, false);
  // Colliders that stay move to the next body up, or to static bodies of their own.
  for (Collider2D* c : attached)
    if (!c->gameObject().pendingRemoval()) buildFixtures(*c);
}

// ---- joints ------------------------------------------------------------------------------------

void PhysicsWorld::addJoint(Joint2D& j) {
  auto& rt = j.rt_.value;
  if (rt.world) return;
  rt.world = this;
  rt.index = static_cast<std::uint32_t>(joints_.size());
  joints_.push_back(&j);
  rt.pending = true;
  pendingJoints_ = true;
}

void PhysicsWorld::removeJoint(Joint2D& j) {
  auto& rt = j.rt_.value;
  if (!rt.world) return;
  if (rt.joint) world_.DestroyJoint(rt.joint);
  swapRemove(joints_, j, rt.index, [](Joint2D& x) -> std::uint32_t& { return x.rt_->index; });
  rt = {};
}

void PhysicsWorld::remakeJoint(Joint2D& j) {
  auto& rt = j.rt_.value;
  if (!rt.world) return;
  if (rt.joint) {
    world_.DestroyJoint(rt.joint);
    rt.joint = nullptr;
  }
  rt.pending = true;
  rt.reportedProblem = false;
  pendingJoints_ = true;
}

void PhysicsWorld::makePendingJoints() {
  // The flag drops even if some joints still wait for a body. They keep their own pending mark and
  // are tried again once addBody, addJoint or remakeJoint raises the flag.
  pendingJoints_ = false;
  for (std::size_t i = 0; i < joints_.size(); ++i)
    if (joints_[i]->rt_->pending) tryMakeJoint(*joints_[i]);
}

bool PhysicsWorld::tryMakeJoint(Joint2D& j) {
  // Ends in one of three ways: the joint is made; it stays pending because a body has not arrived;
  // or a problem is reported and the pending mark cleared, so it is not tried again until
  // something queues it anew.
  auto& rt = j.rt_.value;
  GameObject& obj = j.gameObject();
  auto report = [&](const std::string& what) {
    if (!rt.reportedProblem) j.authoringFault(what);
    rt.reportedProblem = true;
  };
  auto it = bodyByObject_.find(&obj);
  if (it == bodyByObject_.end()) return false;  // waits for its object's Rigidbody2D
  Rigidbody2D& own = *it->second;
  Rigidbody2D* other = j.connectedBody_.get();
  if (other && !other->rt_->world) {
    if (!other->isLive()) {
      report("the connected body is not in the running scene");
      rt.pending = false;
    }
    return false;  // the connected body has not entered the scene yet
  }
  if (other == &own) {
    report("a joint cannot connect a body to itself");
    rt.pending = false;
    return false;
  }
  b2Body* a = own.rt_->body;
  b2Body* b = other ? other->rt_->body : anchorBody_;
  const b2Vec2 anchorA = toB2(toBodyFrame(own.transform(), own.transform()).apply(j.anchor_));
  b2Vec2 anchorB;
  // Takes the world point under this body's anchor and expresses it in the other body's frame, so
  // neither body has to move. With this body at (1, 0), anchor (0, 0) and the other at (4, 0),
  // both unturned, anchorB is (-3, 0).
  if (j.autoConfigure_) {
    const b2Vec2 worldAnchor = a->GetWorldPoint(anchorA);
    anchorB = b->GetLocalPoint(worldAnchor);
    j.connectedAnchor_ = other ? toBodyFrame(other->transform(), other->transform()).inverse().apply(fromB2(anchorB))
                               : fromB2(worldAnchor);
  } else {
    anchorB = other ? toB2(toBodyFrame(other->transform(), other->transform()).apply(j.connectedAnchor_))
                    : toB2(j.connectedAnchor_);
  }
  if (!physics::usable(fromB2(anchorA), physics::kMaxCoordinate) ||
      !physics::usable(fromB2(anchorB), physics::kMaxCoordinate)) {
    report("its anchors are not finite or lie too far out");
    rt.pending = false;
    return false;
  }
  b2Joint* joint = j.create(world_, a, b, anchorA, anchorB);
  joint->GetUserData().pointer = reinterpret_cast<std::uintptr_t>(&j);
  rt.joint = joint;
  rt.pending = false;
  return true;
}

void PhysicsWorld::destroyJointsOf(Rigidbody2D& rb) {
  auto& rt = rb.rt_.value;
  for (b2JointEdge* edge = rt.body->GetJointList(); edge;) {
    b2Joint* joint = edge->joint;
    // The edge lives inside its joint, so the next one is read before the joint is destroyed.
    edge = edge->next;
    if (Joint2D* comp = jointOf(joint)) {
      // Cleared before the component is destroyed, so that removeJoint does not destroy the Box2D
      // joint a second time.
      comp->rt_->joint = nullptr;
      comp->rt_->pending = false;
      world_.DestroyJoint(joint);
      // A joint goes with either of its bodies.
      if (!comp->gameObject().pendingRemoval()) engine_.scene().destroy(*comp);
    } else if (joint == rt.constraintJoint) {
      world_.DestroyJoint(joint);
      rt.constraintJoint = nullptr;
    }
  }
}

// Box2D multiplies the impulse of its last solver step by invDt, so invDt must match the length of
// the part just stepped: an impulse of 4 N s with invDt = 50 is a force of 200 N. Joints with both
// limits infinite are skipped; one finite limit is enough for a test.
void PhysicsWorld::breakJoints(float invDt) {
  for (Joint2D* j : joints_) {
    auto& rt = j->rt_.value;
    if (!rt.joint || (std::isinf(j->breakForce_) && std::isinf(j->breakTorque_))) continue;
    const float force = rt.joint->GetReactionForce(invDt).Length();
    const float torque = std::abs(rt.joint->GetReactionTorque(invDt));
    if (force <= j->breakForce_ && torque <= j->breakTorque_) continue;
    world_.DestroyJoint(rt.joint);
    rt.joint = nullptr;
    rt.pending = false;
    engine_.scene().destroy(*j);
  }
}

// ---- effectors ---------------------------------------------------------------------------------

void PhysicsWorld::addEffector(PointEffector2D& e) {
  if (e.rt_->world) return;
  e.rt_->world = this;
  e.rt_->index = static_cast<std::uint32_t>(effectors_.size());
  effectors_.push_back(&e);
}

void PhysicsWorld::removeEffector(PointEffector2D& e) {
  if (!e.rt_->world) return;
  swapRemove(effectors_, e, e.rt_->index, [](PointEffector2D& x) -> std::uint32_t& { return x.rt_->index; });
  e.rt_.value = {};
}

// Each enabled effector looks for fixtures near its object's own colliders and pushes the dynamic
// bodies they belong to. The stamp is new for each effector, so a body with several fixtures, or
// one that overlaps several areas, is pushed by it once.
void PhysicsWorld::applyEffectors() {
  struct Overlaps final : b2QueryCallback {
    PhysicsWorld* world;
    const PointEffector2D* effector;
    b2Fixture* area;
    Vec2 centre;
    int layer;
    std::uint32_t stamp;
    float variation;
    bool ReportFixture(b2Fixture* other) override {
      b2Body* body = other->GetBody();
      if (body == area->GetBody() || body->GetType() != b2_dynamicBody || other->IsSensor()) return true;
      auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer);
      Collider2D* c = colliderOf(other);
      if (!rb || !c || rb->rt_->effectorStamp == stamp) return true;
      const bool layerOk = effector->useColliderMask ? ((static_cast<std::uint32_t>(effector->colliderMask) >> c->layer()) & 1u)
                                                     : world->settings_.layersCollide(layer, c->layer());
      if (!layerOk) return true;
      if (!b2TestOverlap(area->GetShape(), 0, other->GetShape(), 0, area->GetBody()->GetTransform(), body->GetTransform()))
        return true;
      rb->rt_->effectorStamp = stamp;
      const Vec2 toBody = fromB2(body->GetWorldCenter()) - centre;
      const float distance = toBody.length();
      const float push = physics::capped(effector->forceAt(distance, variation), physics::kMaxForce);
      // Scales the offset to the wanted force: offset (3, 4), distance 5 and push 10 give (6, 8).
      // At the very centre there is no direction, so no push.
      if (distance > 1e-6f && std::isfinite(push)) body->ApplyForceToCenter(toB2(toBody * (push / distance)), true);
      if (effector->drag > 0) body->ApplyForceToCenter(-effector->drag * body->GetMass() * body->GetLinearVelocity(), true);
      if (effector->angularDrag > 0)
        body->ApplyTorque(-effector->angularDrag * body->GetInertia() * body->GetAngularVelocity(), true);
      return true;
    }
  };
  for (PointEffector2D* e : effectors_) {
    if (!e->enabled()) continue;
    GameObject& obj = e->gameObject();
    Overlaps query;
    query.world = this;
    query.effector = e;
    query.centre = obj.transform().position().xy();
    query.layer = obj.layer();
    query.stamp = ++effectorStamp_;
    query.variation = e->forceVariation > 0 ? engine_.random().range(0.0f, e->forceVariation) : 0.0f;
    for (const auto& comp : obj.components()) {
      auto* c = dynamic_cast<Collider2D*>(comp.get());
      if (!c) continue;
      for (b2Fixture* f : c->rt_->fixtures) {
        query.area = f;
        world_.QueryAABB(&query, f->GetAABB(0));
      }
    }
  }
}

// ---- the step ----------------------------------------------------------------------------------

void PhysicsWorld::syncBody(Rigidbody2D& rb) {
  // The change count is a cheap first test and samePose the second, since a transform can be
  // touched and still be where physics last showed it. Only a real move teleports the body, which
  // also wakes it.
  auto& rt = rb.rt_.value;
  Transform& t = rb.transform();
  if (codeChanged(rt.watch, t)) {
    rt.nested = t.parent() != nullptr;  // may have been reparented
    if (rt.nested) refreshAbove(rt.watch, t);
    const Pose pose = worldPose(t);
    if (pose.usable() &&
        !samePose(pose.position, pose.angle, rt.shownPosition, rt.shownAngle))
      teleport(rb, pose.position, pose.angle);
  }
  // Its colliders next, while the object is still in the cache; last first, because a rebuilt
  // collider goes to the back of the list.
  for (std::size_t i = rt.colliders.size(); i-- > 0;)
    if (i < rt.colliders.size()) syncCollider(*rt.colliders[i]);
  // Moves are collected only here, so a request takes effect only on a step where syncFromScene
  // walks the bodies.
  if (rt.moveToPosition || rt.moveToRotation) movingBodies_.push_back(&rb);
  if (rb.interpolation_ == RigidbodyInterpolation2D::Interpolate) {
    ++interpolatedBodies_;
    rt.previousPosition = fromB2(rt.body->GetPosition());
    rt.previousAngle = rt.body->GetAngle();
  }
}

void PhysicsWorld::syncCollider(Collider2D& c) {
  auto& rt = c.rt_.value;
  GameObject& obj = c.gameObject();
  // Tested ahead of the transform because a layer can change while the transform stays put. New
  // filter data is enough; the fixtures remain.
  if (obj.layer() != rt.layer) {
    rt.layer = obj.layer();
    for (b2Fixture* f : rt.fixtures) f->SetFilterData(layerFilter(rt.layer));
  }
  Transform& t = c.transform();
  if (!codeChanged(rt.watch, t)) return;
  Rigidbody2D* rb = nearestBody(obj);
  if (rb != rt.body) {  // reparented onto another body, or off one
    destroyFixtures(c, true);
    buildFixtures(c);
    return;
  }
  if (!rb && rt.ownBody) {
    const Pose pose = worldPose(t);
    if (pose.usable()) rt.ownBody->SetTransform(toB2(pose.position), pose.angle);
    ++shapeEpoch_;
  }
  const Affine2 m = rb ? toBodyFrame(rb->transform(), t) : toBodyFrame(t, t);
  // A child that moved along with its body keeps the same matrix, so its fixtures survive; only a
  // shift, turn or scaling relative to the body forces a rebuild. For a static collider, a move or
  // turn was already handled through its own body.
  if (!m.nearlyEquals(rt.toBody)) {
    destroyFixtures(c, false);
    buildFixtures(c);
  }
}

void PhysicsWorld::syncFromScene() {
  // Walking every body and collider is most of what the engine adds to a Box2D step; it is
  // needed only when code changed a transform or a layer, or bodies want moves or blending.
  const std::uint64_t changes = engine_.scene().codeChanges();
  if (changes != seenCodeChanges_ || mustSync_ || interpolatedBodies_ > 0) {
    seenCodeChanges_ = changes;
    mustSync_ = false;
    interpolatedBodies_ = 0;
    for (std::size_t i = 0; i < bodies_.size(); ++i) syncBody(*bodies_[i]);
    // Colliders on bodies were seen with their body; the static ones remain.
    for (std::size_t i = 0; i < colliders_.size(); ++i)
      if (!colliders_[i]->rt_->body) syncCollider(*colliders_[i]);
  }
  if (pendingJoints_) makePendingJoints();
}

// Turns move requests into velocities, so that moving bodies meet others during the step instead
// of appearing among them. The old velocities are kept for finishMoves. Static bodies cannot have
// a velocity and are simply placed.
void PhysicsWorld::startMoves(float dt) {
  const b2Vec2 gravity = world_.GetGravity();
  for (Rigidbody2D* rb : movingBodies_) {
    auto& rt = rb->rt_.value;
    b2Body* body = rt.body;
    if (body->GetType() == b2_staticBody) {
      const Vec2 p = rt.moveToPosition ? rt.moveTarget : fromB2(body->GetPosition());
      const float a = rt.moveToRotation ? rt.moveAngle : body->GetAngle();
      body->SetTransform(toB2(p), a);
      rt.moveToPosition = rt.moveToRotation = false;
      continue;
    }
    const bool dynamic = body->GetType() == b2_dynamicBody;
    // Box2D caps how far a body travels and turns in one step; a longer move jumps the excess
    // first and sweeps the rest, so it still lands on this step.
    b2Vec2 start = body->GetPosition();
    float startAngle = body->GetAngle();
    if (rt.moveToPosition) {
      const b2Vec2 delta = toB2(rt.moveTarget) - start;
      const float d = delta.Length();
      // With kMaxSweep at 1.9 m, a 10 m move jumps the first 8.1 m and sweeps the last 1.9.
      if (d > kMaxSweep) start = toB2(rt.moveTarget) - (kMaxSweep / d) * delta;
    }
    if (rt.moveToRotation && std::abs(rt.moveAngle - startAngle) > kMaxTurn)
      startAngle = rt.moveAngle - std::copysign(kMaxTurn, rt.moveAngle - startAngle);
    if (start != body->GetPosition() || startAngle != body->GetAngle()) body->SetTransform(start, startAngle);
    rt.restoreVelocity = fromB2(body->GetLinearVelocity());
    rt.restoreAngularVelocity = body->GetAngularVelocity();
    if (rt.moveToPosition) {
      // The velocity that lands the body on the target after this step's gravity and damping.
      b2Vec2 v = (1 / dt) * (toB2(rt.moveTarget) - body->GetPosition());
      // Box2D adds gravity and then divides by 1 + dt * damping, so this inverts both. With dt =
      // 0.02, gravity -9.81, scale 1, no damping and a target 0.1 m up, v = 5 becomes 5.196, which
      // gravity brings back to 5.
      if (dynamic) v = (1 + dt * body->GetLinearDamping()) * v - dt * body->GetGravityScale() * gravity;
      if (hasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
      if (hasFlag(rb->constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
      body->SetLinearVelocity(v);
    }
    if (rt.moveToRotation && !hasFlag(rb->constraints_, RigidbodyConstraints2D::FreezeRotation)) {
      float w = (rt.moveAngle - body->GetAngle()) / dt;
      if (dynamic) w *= 1 + dt * body->GetAngularDamping();
      body->SetAngularVelocity(w);
    }
    body->SetAwake(true);
    rt.moving = true;
  }
}

// Gives a moved body back the velocity it had before the move, so the speed needed to reach the
// target does not carry on.
void PhysicsWorld::finishMoves() {
  for (Rigidbody2D* rb : movingBodies_) {
    auto& rt = rb->rt_.value;
    // Static bodies were placed outright, and recover cancels the move of a body it puts back;
    // both have this flag down.
    if (!rt.moving) continue;
    b2Body* body = rt.body;
    if (rt.moveToPosition) body->SetLinearVelocity(toB2(rt.restoreVelocity));
    if (rt.moveToRotation) body->SetAngularVelocity(rt.restoreAngularVelocity);
    // A kinematic body is not stopped by contacts; only Box2D's speed limits can leave it short.
    if (body->GetType() == b2_kinematicBody) {
      const b2Vec2 p = rt.moveToPosition ? toB2(rt.moveTarget) : body->GetPosition();
      const float a = rt.moveToRotation ? rt.moveAngle : body->GetAngle();
      if (b2DistanceSquared(p, body->GetPosition()) > 1e-10f || std::abs(a - body->GetAngle()) > 1e-6f)
        body->SetTransform(p, a);
    }
    rt.moving = rt.moveToPosition = rt.moveToRotation = false;
  }
  movingBodies_.clear();
}

void PhysicsWorld::writePose(Rigidbody2D& rb, Vec2 position, float angle, const b2Rot* rot) {
  // Remembers the written pose as shown, which syncBody later compares against to tell changes by
  // code from those of physics. The object's z is kept, since the simulation knows only x and y.
  auto& rt = rb.rt_.value;
  Transform& t = rb.transform();
  const bool nested = t.parent() != nullptr;
  const Quat current = nested ? t.rotation() : t.localRotation();
  Quat q;
  if (current.x == 0 && current.y == 0) {
    if (rot) q = quatFromRot(rot->s, rot->c);
    else q = {0, 0, std::sin(angle * 0.5f), std::cos(angle * 0.5f)};
  } else {
    // Turned about x or y as well (drawn mirrored): keep that, turn about z by the change.
    q = (Quat::aroundZ((angle - rt.shownAngle) * kRadToDeg) * current).normalized();
  }
  const float z = nested ? t.position().z : t.localPosition().z;
  t.setPoseFromPhysics({position.x, position.y, z}, q);
  rt.writeStamp = writeStamp_;
  rt.shownPosition = position;
  rt.shownAngle = angle;
}

void PhysicsWorld::writeBack(WriteMode mode, float alpha) {
  // AfterStep writes the simulated pose; Blend, used between steps, writes an in-between pose for
  // interpolated bodies. Bodies with a parent are set aside for a second pass, since writing a
  // parent shifts what lies below it.
  const bool blend = mode == WriteMode::Blend;
  ++writeStamp_;
  auto blendedPose = [&](Rigidbody2D& rb, Vec2& p, float& a) {
    auto& rt = rb.rt_.value;
    const Vec2 now = fromB2(rt.body->GetPosition());
    p = rt.previousPosition + (now - rt.previousPosition) * alpha;
    a = rt.previousAngle + (rt.body->GetAngle() - rt.previousAngle) * alpha;
  };
  auto moved = [](Rigidbody2D& rb) {
    auto& rt = rb.rt_.value;
    return rt.previousPosition != fromB2(rt.body->GetPosition()) || rt.previousAngle != rt.body->GetAngle();
  };
  nestedScratch_.clear();
  for (Rigidbody2D* rb : bodies_) {
    auto& rt = rb->rt_.value;
    b2Body* body = rt.body;
    if (rt.nested) {
      nestedScratch_.push_back(rb);
      continue;
    }
    if (!blend) {
      // A sleeping body has not moved and can be skipped, unless its transform still shows a
      // blended pose short of the final one.
      if ((!body->IsAwake() && !rt.blended) || !body->IsEnabled()) continue;
      const b2Transform& xf = body->GetTransform();
      writePose(*rb, fromB2(xf.p), body->GetAngle(), &xf.q);
      rt.blended = false;
    } else {
      if (rb->interpolation_ != RigidbodyInterpolation2D::Interpolate || !body->IsEnabled()) continue;
      if (rb->transform().changeCount() != rt.watch.seen || !moved(*rb)) continue;  // code moved it, or at rest
      Vec2 p;
      float a;
      blendedPose(*rb, p, a);
      writePose(*rb, p, a, nullptr);
      rt.blended = true;
    }
  }
  if (nestedScratch_.empty()) return;
  // Bodies below other objects, parents first: a write-back above moves everything below it, so
  // those below are written again to keep their own simulated pose.
  for (Rigidbody2D* rb : nestedScratch_) {
    int depth = 0;
    for (const GameObject* p = rb->transform().parent(); p; p = p->transform().parent()) ++depth;
    rb->rt_->depth = depth;
  }
  std::stable_sort(nestedScratch_.begin(), nestedScratch_.end(),
                   [](Rigidbody2D* x, Rigidbody2D* y) { return x->rt_->depth < y->rt_->depth; });
  for (Rigidbody2D* rb : nestedScratch_) {
    auto& rt = rb->rt_.value;
    b2Body* body = rt.body;
    Transform& t = rb->transform();
    if (!body->IsEnabled()) continue;
    if (blend && t.changeCount() != rt.watch.seen) continue;  // code moved it: left for the next step
    if (rt.watch.epoch != epoch_) refreshAbove(rt.watch, t);
    bool movedAbove = false;
    for (const Ref<Rigidbody2D>& above : rt.watch.above)
      if (Rigidbody2D* b = above.get(); b && b->rt_->writeStamp == writeStamp_) movedAbove = true;
    const bool interpolated = rb->interpolation_ == RigidbodyInterpolation2D::Interpolate;
    // True when the body itself has something new to show. movedAbove alone is also reason to
    // write, since the object was carried off its simulated pose.
    const bool own = blend ? interpolated && moved(*rb) : body->IsAwake() || rt.blended;
    if (!own && !movedAbove) continue;
    if (blend && interpolated) {
      Vec2 p;
      float a;
      blendedPose(*rb, p, a);
      writePose(*rb, p, a, nullptr);
      rt.blended = true;
    } else {
      const b2Transform& xf = body->GetTransform();
      writePose(*rb, fromB2(xf.p), body->GetAngle(), &xf.q);
      rt.blended = false;
    }
  }
}

void PhysicsWorld::keepMotionUsable() {
  bool recovered = false;
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody2D& rb = *bodies_[i];
    const b2Body* body = rb.rt_->body;
    if (!body->IsAwake()) continue;  // a body at rest was checked when it went to sleep
    const b2Vec2 v = body->GetLinearVelocity();
    const Pose now{fromB2(body->GetPosition()), body->GetAngle()};
    // Adding the three numbers tests them together, since a NaN or infinity in one of them carries
    // into the sum.
    if (now.usable() && std::isfinite(v.x + v.y + body->GetAngularVelocity())) continue;
    recover(rb);
    recovered = true;
  }
  // Box2D writes its solver state back to every body of an island, static ones too, so a fault in
  // a step also reaches the scenery the faulty body touched.
  if (recovered) restoreScenery();
}

void PhysicsWorld::restoreScenery() {
  for (b2Body* body = world_.GetBodyList(); body; body = body->GetNext()) {
    if (body->GetType() != b2_staticBody) continue;
    if (Pose{fromB2(body->GetPosition()), body->GetAngle()}.usable()) continue;
    // A static Rigidbody2D goes back to its last shown pose and a collider's own body to its
    // object's pose. The anchor body has neither user data nor fixtures and returns to the origin,
    // where it began.
    Pose pose;
    if (auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer)) {
      pose = {rb->rt_->shownPosition, rb->rt_->shownAngle};
    } else if (b2Fixture* f = body->GetFixtureList(); f && colliderOf(f)) {
      pose = worldPose(colliderOf(f)->transform());
    }
    if (!pose.usable()) pose = {};
    const bool enabled = body->IsEnabled();
    body->SetEnabled(false);  // drops the contacts that hold the failed step's impulses
    body->SetTransform(toB2(pose.position), pose.angle);
    body->SetEnabled(enabled);
  }
}

void PhysicsWorld::recover(Rigidbody2D& rb) {
  // Left alone, the body would carry the fault through its joints and contacts to every body it
  // touches, and its bounding box would pair with every shape in the world.
  auto& rt = rb.rt_.value;
  b2Body* body = rt.body;
  const Pose last{rt.shownPosition, rt.shownAngle};
  const bool putBack = last.usable();
  if (!rt.reportedUnusable)
    engine_.log().error("Rigidbody2D on " + rb.gameObject().name() + ": its motion went non-finite or out of bounds; " +
                        (putBack ? "it is put back at rest where it was last shown" : "it is removed"));
  rt.reportedUnusable = true;
  // Joints and contacts keep the impulses of the failed step for the next one: make them anew.
  std::vector<Joint2D*> joints;
  // Collected first, because remakeJoint destroys the joint and so changes the list being walked.
  for (b2JointEdge* e = body->GetJointList(); e; e = e->next)
    if (Joint2D* j = jointOf(e->joint)) joints.push_back(j);
  for (Joint2D* j : joints) remakeJoint(*j);
  body->SetEnabled(false);  // drops its contacts and its place in the broad phase
  if (!putBack) {
    engine_.scene().destroy(rb.gameObject());
    return;
  }
  body->SetTransform(toB2(last.position), last.angle);
  body->SetLinearVelocity({0, 0});
  body->SetAngularVelocity(0);
  body->SetEnabled(rb.gameObject().activeInHierarchy() && rb.enabled());
  rt.previousPosition = last.position;
  rt.previousAngle = last.angle;
  rt.moving = rt.moveToPosition = rt.moveToRotation = false;
  if (rt.constraintJoint) updateConstraintJoint(rb);
}

bool PhysicsWorld::sweepFastBodies(float dt) {
  // Box2D's time-of-impact pass, once on, sweeps every awake body against static and kinematic
  // shapes, which costs a settled pile of thousands several times the rest of the step; so it runs
  // only in steps where a body asks for continuous detection (those are also swept against other
  // moving bodies, as Box2D's bullets) or moves far for its size.
  bool any = false;
  // A second result, read by fixedStep to choose the number of parts. The loop therefore visits
  // all bodies instead of stopping at the first that needs sweeping.
  fastestShare_ = 0;
  for (Rigidbody2D* rb : bodies_) {
    const b2Body* body = rb->rt_->body;
    if (!body->IsAwake() || body->GetType() != b2_dynamicBody) continue;
    // A body that was fast stays swept a little while: the joints and contacts that stop it can
    // throw its parts about in the following steps, faster than their velocity before.
    const float share = travelShare(*body, dt);
    // A move lands on its target in one step and would not in parts (gravity acts on each part).
    if (!rb->rt_->moving) fastestShare_ = std::max(fastestShare_, share);
    if (share > kSweptShare) rb->rt_->sweptUntilStep = steps_ + kSweepLinger;
    any = any || body->IsBullet() || steps_ < rb->rt_->sweptUntilStep;
  }
  return any;
}

// Gives the distance moved in dt as a share of the body's thinner side, a measure of how easily it
// could skip through something. A 0.5 m box at 20 m/s with dt = 0.02 travels 0.4 m, a share of
// 0.8: enough to be swept, not enough to cut the step.
float PhysicsWorld::travelShare(const b2Body& body, float dt) {
  const float travel = body.GetLinearVelocity().Length() * dt;
  if (travel <= b2_linearSlop) return 0;  // most bodies of a pile: no need to measure them
  b2AABB box;
  bool first = true;
  for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
    if (f->IsSensor()) continue;
    const b2AABB& fb = f->GetAABB(0);
    if (first) box = fb;
    else box.Combine(fb);
    first = false;
  }
  if (first) return 0;
  const b2Vec2 extent = box.upperBound - box.lowerBound;
  const float size = std::min(extent.x, extent.y);
  // The ends of a spinning body move farther than its centre: by the angle turned times half the
  // longer side.
  const float reach = std::abs(body.GetAngularVelocity()) * dt * 0.5f * std::max(extent.x, extent.y);
  return size > 0 ? (travel + reach) / size : 0;
}

void PhysicsWorld::fixedStep(Engine& engine) {
  const float dt = engine.clock().fixedDeltaTime;
  if (!(dt > 0)) return;
  ProfileTimer timer;
  ++shapeEpoch_;  // the step moves bodies, and so do the moves before it
  movingBodies_.clear();
  syncFromScene();
  startMoves(dt);
  applyEffectors();
  events_.clear();
  // Must run before the parts are counted, as it sets fastestShare_: a share of 0.8 gives one
  // part, 2.3 gives three, and 9 stops at four.
  world_.SetContinuousPhysics(sweepFastBodies(dt));
  // A step with something thrown hard is cut in parts, so the joints of a thrown doll hold it
  // together while its parts are swept into what they hit one after the other.
  const int parts = fastestShare_ > 1 ? std::min(kMaxStepParts, static_cast<int>(std::ceil(fastestShare_))) : 1;
  profile(Section::Sync, timer.lap());
  // Box2D normally clears forces after each Step, which would leave the later parts without them;
  // ClearForces below does it once all parts are done.
  world_.SetAutoClearForces(parts == 1);  // a continuous force acts over the whole step
  for (int i = 0; i < parts; ++i) {
    world_.Step(dt / parts, settings_.velocityIterations, settings_.positionIterations);
    if (i + 1 < parts) breakJoints(parts / dt);  // a joint overloaded in any part breaks
  }
  if (parts > 1) world_.ClearForces();
  ++shapeEpoch_;
  profile(Section::Step, timer.lap());
  profileBox2D();
  ++steps_;
  // Comes before the moves are finished and the poses written, so that a faulty pose is repaired
  // before it reaches a transform.
  keepMotionUsable();
  finishMoves();
  // Covers the last part, or the whole step when it was not cut; the loop above checked the
  // others.
  breakJoints(parts / dt);
  writeBack(WriteMode::AfterStep, 1);
  profile(Section::WriteBack, timer.lap());
  deliverEvents();
  profile(Section::Events, timer.lap());
}

void PhysicsWorld::profile(Section s, double ms) {
  FrameProfile& p = engine_.profile();
  // The section handles are looked up once and kept. The enum value is the index into this list,
  // so both must change together.
  if (profileSections_.empty()) {
    // In the order of Section.
    for (const char* name : {"physics.sync", "physics.step", "physics.writeBack", "physics.events", "box2d.collide",
                             "box2d.solve", "box2d.solveTOI", "box2d.broadphase"})
      profileSections_.push_back(p.section(name));
  }
  p.add(profileSections_[static_cast<std::size_t>(s)], ms);
}

void PhysicsWorld::profileBox2D() {
  const b2Profile& b = world_.GetProfile();
  profile(Section::Collide, b.collide);
  profile(Section::Solve, b.solve);
  profile(Section::SolveTOI, b.solveTOI);
  profile(Section::Broadphase, b.broadphase);
}

void PhysicsWorld::animate(Engine& engine) {
  if (interpolatedBodies_ == 0) return;
  const Clock& clock = engine.clock();
  if (!(clock.fixedDeltaTime > 0)) return;
  // How far the frame lies past the last step, as a share of one step: time 1.05, fixed time 1.04
  // and a step of 0.02 give 0.5. The clamp keeps the blend from running past the simulated pose.
  const float alpha = std::clamp(static_cast<float>((clock.time - clock.fixedTime) / clock.fixedDeltaTime), 0.0f, 1.0f);
  writeBack(WriteMode::Blend, alpha);
}

// ---- events ------------------------------------------------------------------------------------

void PhysicsWorld::deliverEvents() {
  if (events_.records().empty()) return;
  // Copied out and cleared first, so that whatever a handler causes events_ to record does not
  // alter the list being walked.
  delivering_.assign(events_.records().begin(), events_.records().end());
  events_.clear();
  Scene& scene = engine_.scene();
  auto dispatch = [&](GameObject& obj, std::uint32_t hook, const std::function<void(Component&)>& fn) {
    if (!obj.pendingRemoval()) scene.forEachWithHook(obj, hook, fn);
  };
  for (const ContactRecord& rec : delivering_) {
    for (int side = 0; side < 2; ++side) {
      Collider2D* self = side == 0 ? rec.a : rec.b;
      Collider2D* other = side == 0 ? rec.b : rec.a;
      GameObject& selfObj = self->gameObject();
      Rigidbody2D* selfBody = self->attachedRigidbody();
      // A collider on a child object also informs its body's object. When both are the same object
      // this stays null, so that its handlers are not called twice.
      GameObject* bodyObj = selfBody && &selfBody->gameObject() != &selfObj ? &selfBody->gameObject() : nullptr;
      if (rec.trigger) {
        const std::function<void(Component&)> fn = [other](Component& c) {
          if (!c.gameObject().pendingRemoval()) c.onTriggerEnter(*other);
        };
        dispatch(selfObj, kHookTrigger, fn);
        if (bodyObj) dispatch(*bodyObj, kHookTrigger, fn);
        continue;
      }
      Collision2D col;
      col.collider = other;
      col.otherCollider = self;
      col.rigidbody = other->attachedRigidbody();
      col.otherRigidbody = selfBody;
      col.gameObject = col.rigidbody ? &col.rigidbody->gameObject() : &other->gameObject();
      col.relativeVelocity = side == 0 ? rec.velocityB - rec.velocityA : rec.velocityA - rec.velocityB;
      col.contactCount = rec.pointCount;
      for (int i = 0; i < rec.pointCount; ++i) {
        col.contacts[i] = rec.points[i];
        // The stored normal points from a to b. Seen from b that already leads from the other
        // collider to this one; seen from a it must be turned round.
        if (side == 0) col.contacts[i].normal = -rec.points[i].normal;
      }
      const std::function<void(Component&)> fn = [&col](Component& c) {
        if (!c.gameObject().pendingRemoval()) c.onCollisionEnter(col);
      };
      dispatch(selfObj, kHookCollision, fn);
      if (bodyObj) dispatch(*bodyObj, kHookCollision, fn);
    }
  }
  delivering_.clear();
}

// ---- queries -----------------------------------------------------------------------------------

Collider2D* PhysicsWorld::overlapPoint(Vec2 point, std::uint32_t layerMask) const {
  if (!finite(point)) return nullptr;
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
      if (!f->TestPoint(p)) return true;
      Collider2D* c = colliderOf(f);
      if (!c || !((mask >> (c->gameObject().layer() & 31)) & 1u)) return true;
      hit = c;
      // Stops the query at the first match, so where shapes overlap, which one is found depends on
      // the order Box2D visits them.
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
  memo = {true, point, layerMask, shapeEpoch_, sceneChanges, query.triggers, query.hit};
  return query.hit;
}

std::optional<RaycastHit2D> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance,
                                                  std::uint32_t layerMask) const {
  // An infinite distance is allowed and shortened later; NaN is not, since the comparisons below
  // would let it through.
  if (!finite(origin) || !finite(direction) || std::isnan(distance)) return std::nullopt;
  const float len = direction.length();
  auto atOrigin = [&](Collider2D* c, Vec2 normal) {
    RaycastHit2D hit;
    hit.collider = c;
    hit.point = hit.centroid = origin;
    hit.normal = normal;
    return hit;
  };
  if (len <= 0 || distance <= 0) {
    if (Collider2D* c = overlapPoint(origin, layerMask)) return atOrigin(c, {});
    return std::nullopt;
  }
  const Vec2 dir = direction / len;
  if (settings_.queriesStartInColliders)
    if (Collider2D* c = overlapPoint(origin, layerMask)) return atOrigin(c, -dir);
  const float length = std::min(distance, kMaxRayLength);
  struct Cast final : b2RayCastCallback {
    std::uint32_t mask;
    bool triggers;
    Collider2D* hit = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      Collider2D* c = colliderOf(f);
      // Box2D takes -1 as ignoring this fixture and a returned fraction as the new end of the ray.
      // Fixtures can arrive in any order, but each accepted hit shortens the ray, so the last one
      // kept is the nearest.
      if (!c || !((mask >> (c->gameObject().layer() & 31)) & 1u)) return -1;
      if (!triggers && f->IsSensor()) return -1;
      hit = c;
      point = p;
      normal = n;
      fraction = frac;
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
  // Based on the shortened length: an infinite cast is 10000 m long, so a fraction of 0.002 means
  // 20 m.
  hit.distance = cast.fraction * length;
  return hit;
}

const std::vector<std::vector<Vec2>>& PhysicsWorld::spriteOutlines(const std::shared_ptr<Sprite>& sprite) {
  static const std::vector<std::vector<Vec2>> none;
  if (!sprite || !sprite->texture()) return none;
  auto& entry = outlineCache_[sprite.get()];
  const std::uint32_t version = sprite->texture()->version();
  // Traces again when the entry is new, when another sprite now has this address, or when the
  // texture's version differs. The returned reference lasts until that entry is replaced, so it
  // should not be kept across changes to the sprite.
  if (!entry || entry->sprite.lock() != sprite || entry->version != version) {
    entry = std::make_unique<OutlineCacheEntry>();
    entry->sprite = sprite;
    entry->version = version;
    entry->outlines = traceSpriteOutlines(*sprite);
  }
  return entry->outlines;
}

}  // namespace pz
