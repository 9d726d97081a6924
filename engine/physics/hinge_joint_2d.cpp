/*
 * Turns a hinge's limits and motor into a Box2D revolute joint, taking degrees and handing over
 * radians. The setters store their values and also push them into a joint that already exists, so
 * such a change needs no remake; create reads the stored values whenever the joint is made. Limits
 * may come in either order, and non-finite limit or motor numbers are not handed to Box2D.
 */
#include "engine/physics/hinge_joint_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace pz {

void HingeJoint2D::setLimits(bool on, JointAngleLimits2D limits) {
  useLimits_ = on;
  limits_ = limits;
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint())) {
    j->EnableLimit(on);
    // Box2D needs the lower limit first, so the pair is sorted: min 90 and max -30 give lo = -30
    // and hi = 90 degrees, about -0.52 and 1.57 radians.
    const float lo = std::min(limits.min, limits.max) * kDegToRad, hi = std::max(limits.min, limits.max) * kDegToRad;
    if (std::isfinite(lo) && std::isfinite(hi)) j->SetLimits(lo, hi);
  }
}

void HingeJoint2D::setMotor(bool on, JointMotor2D motor) {
  useMotor_ = on;
  motor_ = motor;
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint())) {
    j->EnableMotor(on);
    if (std::isfinite(motor.motorSpeed)) j->SetMotorSpeed(motor.motorSpeed * kDegToRad);
    if (std::isfinite(motor.maxMotorTorque)) j->SetMaxMotorTorque(std::max(0.0f, motor.maxMotorTorque));
  }
}

float HingeJoint2D::jointAngle() const {
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint())) return j->GetJointAngle() * kRadToDeg;
  return 0;
}

b2Joint* HingeJoint2D::create(b2World& world, b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB) {
  // Box2D measures the angle of its body B against body A: B is this joint's own body, so the
  // angle, limits and motor speak of this body turning against the connected one.
  b2RevoluteJointDef def;
  def.bodyA = b;
  def.bodyB = a;
  def.localAnchorA = anchorB;
  def.localAnchorB = anchorA;
  // The call also records this angle, which referenceAngle() then reports unless one was set by
  // hand.
  def.referenceAngle = referenceAngleFor(a->GetAngle() - b->GetAngle());
  def.collideConnected = enableCollision();
  const float lo = std::min(limits_.min, limits_.max) * kDegToRad, hi = std::max(limits_.min, limits_.max) * kDegToRad;
  def.enableLimit = useLimits_ && std::isfinite(lo) && std::isfinite(hi);
  def.lowerAngle = def.enableLimit ? lo : 0;
  def.upperAngle = def.enableLimit ? hi : 0;
  def.enableMotor = useMotor_ && std::isfinite(motor_.motorSpeed) && std::isfinite(motor_.maxMotorTorque);
  def.motorSpeed = def.enableMotor ? motor_.motorSpeed * kDegToRad : 0;
  def.maxMotorTorque = def.enableMotor ? std::max(0.0f, motor_.maxMotorTorque) : 0;
  return world.CreateJoint(&def);
}

}  // namespace pz
