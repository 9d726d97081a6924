/*
 * Connects a component's settings and motion calls to a Box2D body owned through the physics
 * world. The body arrives in awake and goes in onDestroy or the destructor; until then setters
 * only store their values, motion calls do nothing and pose getters read the transform.
 * Velocities, forces and sleep act on the body directly, while moves are recorded as requests for
 * the world to carry out. Angles are degrees in the public calls and radians in Box2D, ExactState
 * and the stored move target.
 */
#include "engine/physics/rigidbody_2d.h"

#include "engine/physics/box2d_hidden.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_body.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/usable.h"

namespace pz {

namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
// Non-finite values are refused; finite ones too large to mean anything are cut to the limits.
b2Vec2 toB2Force(Vec2 f) { return toB2(physics::capped(f, physics::kMaxForce)); }
}  // namespace

Rigidbody2D::~Rigidbody2D() {
  if (rt_->world) rt_->world->removeBody(*this);
}

// With no PhysicsWorld in the engine the component stays without a body, which the other methods
// allow for by testing rt_.
void Rigidbody2D::awake() {
  if (PhysicsWorld* world = engine().get<PhysicsWorld>()) world->addBody(*this);
}

void Rigidbody2D::onEnable() {
  if (rt_->world) rt_->world->setBodyEnabled(*this, true);
}

void Rigidbody2D::onDisable() {
  // A body about to be removed goes in onDestroy; disabling it first would be wasted work.
  if (rt_->world && !gameObject().pendingRemoval()) rt_->world->setBodyEnabled(*this, false);
}

void Rigidbody2D::onDestroy() {
  if (rt_->world) rt_->world->removeBody(*this);
}

Vec2 Rigidbody2D::position() const {
  if (b2Body* b = rt_->body) return {b->GetPosition().x, b->GetPosition().y};
  return transform().position().xy();
}

float Rigidbody2D::rotation() const {
  if (b2Body* b = rt_->body) return b->GetAngle() * kRadToDeg;
  return transform().rotation().zDegrees();
}

void Rigidbody2D::movePosition(Vec2 p) {
  // An unusable target is dropped whole, leaving an earlier request in place.
  if (!rt_->body || !physics::usable(p, physics::kMaxCoordinate)) return;
  rt_->moveToPosition = true;
  rt_->moveTarget = p;
  // The request is only flagged here; a second call before it is carried out simply overwrites
  // moveTarget.
  rt_->world->noteBodyRequest();
}

void Rigidbody2D::moveRotation(float deg) {
  // The limit is in radians, so the angle is converted before the test: 180 degrees is checked as
  // about 3.14.
  if (!rt_->body || !physics::usable(deg * kDegToRad, physics::kMaxAngle)) return;
  rt_->moveToRotation = true;
  rt_->moveAngle = deg * kDegToRad;
  rt_->world->noteBodyRequest();
}

Vec2 Rigidbody2D::velocity() const {
  if (b2Body* b = rt_->body) return {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
  return {};
}

void Rigidbody2D::setVelocity(Vec2 v) {
  b2Body* b = rt_->body;
  if (!b || !finite(v)) return;
  // Frozen axes are zeroed before the cap, so a large speed along one cannot shrink the part that
  // remains. With X frozen, (3, 4) becomes (0, 4).
  if (hasFlag(constraints_, RigidbodyConstraints2D::FreezePositionX)) v.x = 0;
  if (hasFlag(constraints_, RigidbodyConstraints2D::FreezePositionY)) v.y = 0;
  b->SetLinearVelocity(toB2(physics::capped(v, physics::kMaxSpeed)));
}

// Without a body the pose comes from the transform, the velocities stay zero and centre stays
// empty.
Rigidbody2D::ExactState Rigidbody2D::exactState() const {
  ExactState s;
  if (b2Body* b = rt_->body) {
    s.position = {b->GetPosition().x, b->GetPosition().y};
    s.velocity = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
    s.angle = b->GetAngle();
    s.angularVelocity = b->GetAngularVelocity();
    s.centre = Vec2{b->GetWorldCenter().x, b->GetWorldCenter().y};
    s.stillTime = box2d_hidden::stillTime(*b);
  } else {
    s.position = transform().position().xy();
    s.angle = transform().rotation().zDegrees() * kDegToRad;
  }
  return s;
}

// Velocities go straight to Box2D instead of through setVelocity and setAngularVelocity, whose
// caps and degree conversion could alter the saved bits.
void Rigidbody2D::restoreExactState(const ExactState& s) {
  if (!rt_->world || !rt_->body) return;
  rt_->world->restoreBodyState(*this, s.position, s.angle, s.centre, s.stillTime);
  rt_->body->SetLinearVelocity({s.velocity.x, s.velocity.y});
  rt_->body->SetAngularVelocity(s.angularVelocity);
}

float Rigidbody2D::angularVelocity() const {
  if (b2Body* b = rt_->body) return b->GetAngularVelocity() * kRadToDeg;
  return 0;
}

void Rigidbody2D::setAngularVelocity(float degPerSecond) {
  b2Body* b = rt_->body;
  if (!b || !std::isfinite(degPerSecond)) return;
  if (hasFlag(constraints_, RigidbodyConstraints2D::FreezeRotation)) degPerSecond = 0;
  // The cap applies to radians per second, after the conversion.
  b->SetAngularVelocity(physics::capped(degPerSecond * kDegToRad, physics::kMaxAngularSpeed));
}

void Rigidbody2D::addForce(Vec2 force, ForceMode2D mode) {
  b2Body* b = rt_->body;
  if (!b || !finite(force)) return;
  // The final true wakes a sleeping body, which would otherwise ignore the push. An impulse
  // changes velocity at once by impulse over mass: 6 on a 2 kg body adds 3 m/s. A force is
  // gathered until the next step.
  if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulseToCenter(toB2Force(force), true);
  else b->ApplyForceToCenter(toB2Force(force), true);
}

void Rigidbody2D::addRelativeForce(Vec2 localForce, ForceMode2D mode) {
  b2Body* b = rt_->body;
  if (!b || !finite(localForce)) return;
  // GetWorldVector only rotates: on a body turned 90 degrees, (1, 0) becomes (0, 1). The length is
  // capped afterwards in addForce.
  const b2Vec2 world = b->GetWorldVector(toB2(localForce));
  addForce({world.x, world.y}, mode);
}

void Rigidbody2D::addForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode2D mode) {
  b2Body* b = rt_->body;
  // A force that is too large is cut down, but a point out of range cancels the call, since
  // shifting the point would change the turning effect.
  if (!b || !finite(force) || !physics::usable(worldPoint, physics::kMaxCoordinate)) return;
  if (mode == ForceMode2D::Impulse) b->ApplyLinearImpulse(toB2Force(force), toB2(worldPoint), true);
  else b->ApplyForce(toB2Force(force), toB2(worldPoint), true);
}

void Rigidbody2D::addTorque(float torque, ForceMode2D mode) {
  b2Body* b = rt_->body;
  if (!b || !std::isfinite(torque)) return;
  torque = physics::capped(torque, physics::kMaxForce);
  if (mode == ForceMode2D::Impulse) b->ApplyAngularImpulse(torque, true);
  else b->ApplyTorque(torque, true);
}

bool Rigidbody2D::isAwake() const { return rt_->body && rt_->body->IsAwake(); }

void Rigidbody2D::sleep() {
  if (rt_->body) rt_->body->SetAwake(false);
}

Rigidbody2D::Def Rigidbody2D::def() const {
  // The values fill Def by position, so their order must match the order in which Def declares its
  // members.
  return {bodyType_, mass_, gravityScale_, drag_, angularDrag_, constraints_, interpolation_, collisionDetection_};
}

// Each number is checked separately: a non-finite one keeps its old value while the rest of def is
// still taken.
void Rigidbody2D::configure(const Def& def) {
  bodyType_ = def.bodyType;
  // The lower bound keeps the mass above zero, so a mass of 0 is stored as 0.0001.
  if (std::isfinite(def.mass)) mass_ = std::clamp(def.mass, 0.0001f, physics::kMaxMass);
  if (std::isfinite(def.gravityScale)) gravityScale_ = physics::capped(def.gravityScale, physics::kMaxSpeed);
  if (std::isfinite(def.drag)) drag_ = def.drag;
  if (std::isfinite(def.angularDrag)) angularDrag_ = def.angularDrag;
  constraints_ = def.constraints;
  interpolation_ = def.interpolation;
  collisionDetection_ = def.collisionDetectionMode;
  // The constructor also comes through here, before any world holds the body, so stopping after
  // storing the values is a normal path.
  if (!rt_->world) return;
  rt_->world->applyBodySettings(*this);
  rt_->world->noteBodyRequest();  // the interpolation may have changed
}

void Rigidbody2D::setMass(float kg) {
  if (!std::isfinite(kg)) return;
  mass_ = std::clamp(kg, 0.0001f, physics::kMaxMass);
  // Only the mass is passed on, where the other setters have the world apply the body's settings
  // as a whole.
  if (rt_->world) rt_->world->applyMass(*this);
}

void Rigidbody2D::setGravityScale(float scale) {
  if (!std::isfinite(scale)) return;
  gravityScale_ = physics::capped(scale, physics::kMaxSpeed);
  if (rt_->world) rt_->world->applyBodySettings(*this);
}

void Rigidbody2D::setBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  if (rt_->world) rt_->world->applyBodySettings(*this);
}

void Rigidbody2D::setConstraints(RigidbodyConstraints2D c) {
  constraints_ = c;
  if (rt_->world) rt_->world->applyBodySettings(*this);
}

void Rigidbody2D::setInterpolation(RigidbodyInterpolation2D mode) {
  interpolation_ = mode;
  // Interpolation concerns how the pose is shown, not the Box2D body, so the world is notified and
  // no body settings are reapplied.
  if (rt_->world) rt_->world->noteBodyRequest();
}

void Rigidbody2D::setCollisionDetectionMode(CollisionDetectionMode2D mode) {
  collisionDetection_ = mode;
  if (rt_->world) rt_->world->applyBodySettings(*this);
}

void Rigidbody2D::setAngularDrag(float d) {
  if (!std::isfinite(d)) return;
  angularDrag_ = d;
  if (rt_->world) rt_->world->applyBodySettings(*this);
}

}  // namespace pz
