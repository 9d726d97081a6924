/*
 * Builds the weld joint from the bodies' current angles, so the relative pose at creation is the
 * one held.
 */
#include "engine/physics/fixed_joint_2d.h"

#include <box2d/b2_weld_joint.h>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

namespace pz {

b2Joint* FixedJoint2D::create(b2World& world, b2Body* a, b2Body* b, const b2Vec2& anchorA, const b2Vec2& anchorB) {
  b2WeldJointDef def;
  def.bodyA = a;
  def.bodyB = b;
  def.localAnchorA = anchorA;
  def.localAnchorB = anchorB;
  def.referenceAngle = referenceAngleFor(b->GetAngle() - a->GetAngle());
  def.collideConnected = enableCollision();
  // Stiffness left at zero means rigid. Otherwise only the rotation is springy; the anchors stay
  // pinned together.
  if (frequency > 0) b2AngularStiffness(def.stiffness, def.damping, frequency, dampingRatio, a, b);
  return world.CreateJoint(&def);
}

}  // namespace pz
