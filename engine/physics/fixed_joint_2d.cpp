/*
 * Builds a Box2D weld joint from the stored spring settings and copies its accumulated impulses
 * out and back through a five-slot array. The weld fills three slots and leaves the last two at
 * zero.
 */
#include "engine/physics/fixed_joint_2d.h"

#include <box2d/b2_weld_joint.h>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace pz {

namespace {
// Box2D keeps the warm-start impulse protected; a type derived from the joint may name it.
struct WeldImpulse : b2WeldJoint {
  static constexpr auto impulse = &WeldImpulse::m_impulse;
};
}  // namespace

std::array<float, 5> FixedJoint2D::impulsesOf(const b2Joint& joint) const {
  const b2Vec3& i = static_cast<const b2WeldJoint&>(joint).*WeldImpulse::impulse;
  return {i.x, i.y, i.z, 0, 0};
}

void FixedJoint2D::setImpulses(b2Joint& joint, const std::array<float, 5>& i) const {
  static_cast<b2WeldJoint&>(joint).*WeldImpulse::impulse = {i[0], i[1], i[2]};
}

b2Joint* FixedJoint2D::create(b2World& world, b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB) {
  b2WeldJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorA = anchorA;
  def.localAnchorB = anchorB;
  def.referenceAngle = referenceAngleFor(b->GetAngle() - a->GetAngle());
  def.collideConnected = enableCollision();
  // Stiffness is worked out from the bodies' inertia as it is now. When this is skipped, stiffness
  // and damping stay zero, a rigid weld.
  if (frequency > 0) b2AngularStiffness(def.stiffness, def.damping, frequency, dampingRatio, a, b);
  return world.CreateJoint(&def);
}

}  // namespace pz
