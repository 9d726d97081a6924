/*
 * Holds the settings the joint kinds share and leaves the Box2D joint itself to PhysicsWorld.
 * Enabling adds the joint to the world; disabling, destruction and the destructor each remove it
 * if a world is still recorded. The setters here store the value, then ask for a remake, which
 * does nothing while the joint has no world.
 */
#include "engine/physics/joint_2d.h"

#include <cmath>

#include <box2d/b2_joint.h>

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"

namespace pz {

Joint2D::~Joint2D() {
  if (rt_->world) rt_->world->removeJoint(*this);
}

void Joint2D::awake() {}

void Joint2D::onEnable() {
  if (PhysicsWorld* world = engine().get<PhysicsWorld>()) world->addJoint(*this);
}

void Joint2D::onDisable() {
  if (rt_->world) rt_->world->removeJoint(*this);
}

void Joint2D::onDestroy() {
  if (rt_->world) rt_->world->removeJoint(*this);
}

void Joint2D::takeDef(const JointDef2D& def) {
  connectedBody_.reset(def.connectedBody);
  // A non-finite anchor is skipped, leaving the member's initial value.
  if (std::isfinite(def.anchor.x) && std::isfinite(def.anchor.y)) anchor_ = def.anchor;
  autoConfigure_ = def.autoConfigureConnectedAnchor;
  if (std::isfinite(def.connectedAnchor.x) && std::isfinite(def.connectedAnchor.y))
    connectedAnchor_ = def.connectedAnchor;
  enableCollision_ = def.enableCollision;
  breakForce_ = def.breakForce;
  breakTorque_ = def.breakTorque;
  fixedReference_ = def.referenceAngle;
}

void Joint2D::remake() {
  if (rt_->world) rt_->world->remakeJoint(*this);
}

void Joint2D::setConnectedBody(Rigidbody2D* body) {
  connectedBody_.reset(body);
  remake();
}

void Joint2D::setAnchor(Vec2 a) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
  anchor_ = a;
  remake();
}

void Joint2D::setConnectedAnchor(Vec2 a) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y)) return;
  connectedAnchor_ = a;
  // Left on, automatic configuration would compute a new anchor over this one when the joint is
  // made.
  autoConfigure_ = false;
  remake();
}

std::optional<Joint2D::ExactState> Joint2D::exactState() const {
  if (!rt_->joint) return std::nullopt;
  return ExactState{rt_->madeAnchor, rt_->madeConnectedAnchor, impulsesOf(*rt_->joint)};
}

}  // namespace pz
