/*
 * Keeps the hinge's limits and motor in degrees and hands them to a Box2D revolute joint in
 * radians. The setters store a value first, then change a live joint in place; with no joint made,
 * create() picks the stored values up later. Impulses travel in a fixed slot order that impulsesOf
 * and setImpulses must share.
 */
#include "engine/physics/hinge_joint_2d.h"

#include <algorithm>
#include <cmath>

#include <box2d/b2_revolute_joint.h>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace pz {

namespace {
// Box2D keeps the warm-start impulses protected; a type derived from the joint may name them.
struct RevoluteImpulses : b2RevoluteJoint {
  static constexpr auto point = &RevoluteImpulses::m_impulse;
  static constexpr auto motor = &RevoluteImpulses::m_motorImpulse;
  static constexpr auto lower = &RevoluteImpulses::m_lowerImpulse;
  static constexpr auto upper = &RevoluteImpulses::m_upperImpulse;
};
}  // namespace

std::array<float, 5> HingeJoint2D::impulsesOf(const b2Joint& joint) const {
  const auto& j = static_cast<const b2RevoluteJoint&>(joint);
  using R = RevoluteImpulses;
  return {(j.*R::point).x, (j.*R::point).y, j.*R::motor, j.*R::lower, j.*R::upper};
}

void HingeJoint2D::setImpulses(b2Joint& joint, const std::array<float, 5>& i) const {
  auto& j = static_cast<b2RevoluteJoint&>(joint);
  using R = RevoluteImpulses;
  j.*R::point = {i[0], i[1]};
  j.*R::motor = i[2];
  j.*R::lower = i[3];
  j.*R::upper = i[4];
}

void HingeJoint2D::setLimits(bool on, JointAngleLimits2D limits) {
  useLimits_ = on;
  limits_ = limits;
  if (auto* j = static_cast<b2RevoluteJoint*>(box2dJoint())) {
    j->EnableLimit(on);
    // Box2D requires the lower limit not to be above the upper, so reversed limits are swapped:
    // min 30 and max -30 become -30 to 30 degrees, about -0.524 to 0.524 radians.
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
  // The anchors swap along with the bodies, as each is local to its own body.
  def.localAnchorA = anchorB;
  def.localAnchorB = anchorA;
  // With no reference set, this body at 90 degrees and the connected one at 30 give 60, so the
  // joint angle starts at 0.
  def.referenceAngle = referenceAngleFor(a->GetAngle() - b->GetAngle());
  def.collideConnected = enableCollision();
  const float lo = std::min(limits_.min, limits_.max) * kDegToRad, hi = std::max(limits_.min, limits_.max) * kDegToRad;
  def.enableLimit = useLimits_ && std::isfinite(lo) && std::isfinite(hi);
  def.lowerAngle = def.enableLimit ? lo : 0;
  def.upperAngle = def.enableLimit ? hi : 0;
  // An infinite speed or torque leaves the motor off here. A negative torque becomes 0, because
  // Box2D clamps the motor impulse between minus and plus this maximum.
  def.enableMotor = useMotor_ && std::isfinite(motor_.motorSpeed) && std::isfinite(motor_.maxMotorTorque);
  def.motorSpeed = def.enableMotor ? motor_.motorSpeed * kDegToRad : 0;
  def.maxMotorTorque = def.enableMotor ? std::max(0.0f, motor_.maxMotorTorque) : 0;
  return world.CreateJoint(&def);
}

}  // namespace pz
