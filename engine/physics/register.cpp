/*
 * Enters the physics component types in the global component registry, each under a string equal
 * to its class name. The string is separate from the type, so renaming a class leaves its
 * registered name as it was until the string is edited too.
 */
#include "engine/physics/register.h"

#include "engine/core/registry.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace pz {

void registerPhysicsComponents() {
  auto& registry = ComponentRegistry::global();
  registry.add<Rigidbody2D>("Rigidbody2D");
  registry.add<BoxCollider2D>("BoxCollider2D");
  registry.add<CircleCollider2D>("CircleCollider2D");
  registry.add<PolygonCollider2D>("PolygonCollider2D");
  registry.add<FixedJoint2D>("FixedJoint2D");
  registry.add<HingeJoint2D>("HingeJoint2D");
  registry.add<PointEffector2D>("PointEffector2D");
}

}  // namespace pz
