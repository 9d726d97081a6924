// The physics kinds load from content files with their field tables.

#include <fstream>

#include <box2d/box2d.h>

#include "engine/core/content.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/register.h"
#include "tests/engine/physics/physics_fixture.h"

namespace pz::test {
namespace {

// Writes a template as JSON into the engine's data folder, has the content store load it by name,
// spawns it, and compares the components with the file's values. The component kinds are
// registered and the file is written before the template is asked for. Field values can be checked
// right after the spawn, but the joint and the body's final mass are read only after two steps.
class Content : public PhysicsTest {};

TEST_F(Content, TemplateWithBodiesShapesAndJointsLoadsAndSpawns) {
  registerPhysicsComponents();
  const auto folder = engine().dataPath() / "templates";
  std::filesystem::create_directories(folder);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the store reads the file.
  std::ofstream(folder / "Swing.json") << R"({
    "name": "Swing",
    "components": [
      { "kind": "Rigidbody2D", "mass": 2, "gravityScale": 0.5, "constraints": 4, "interpolation": 1,
        "collisionDetectionMode": 1 },
      { "kind": "BoxCollider2D", "size": [2, 0.25], "friction": 0.2 },
      { "kind": "HingeJoint2D", "useLimits": true, "limits": { "min": -30, "max": 30 },
        "useMotor": true, "motor": { "motorSpeed": 10, "maxMotorTorque": 5 }, "breakForce": 500 }
    ],
    "children": [
      { "name": "seat", "transform": { "position": [0, -1] },
        "components": [
          { "kind": "PolygonCollider2D", "points": [[-0.5, 0], [0.5, 0], [0, 0.5]], "isTrigger": true },
          { "kind": "CircleCollider2D", "radius": 0.25, "offset": [0, -0.2] },
          { "kind": "PointEffector2D", "forceMagnitude": -3, "forceMode": 2 } ] } ]
  })";
  GameObject* tmpl = engine().content().getTemplate("Swing");
  ASSERT_NE(tmpl, nullptr) << (engine().log().recent().empty() ? "" : engine().log().recent().back());
  GameObject& swing = scene().spawn(*tmpl, {1, 2, 0}, Quat::identity());
  auto& body = *swing.getComponent<Rigidbody2D>();
  EXPECT_EQ(body.mass(), 2);
  EXPECT_EQ(body.gravityScale(), 0.5f);
  // Enum fields stand in the file as numbers: the 4 under "constraints" has to arrive as
  // FreezeRotation.
  EXPECT_EQ(body.constraints(), RigidbodyConstraints2D::FreezeRotation);
  EXPECT_EQ(body.interpolation(), RigidbodyInterpolation2D::Interpolate);
  EXPECT_EQ(body.collisionDetectionMode(), CollisionDetectionMode2D::Continuous);
  EXPECT_TRUE(body.body()->IsBullet());
  auto& hinge = *swing.getComponent<HingeJoint2D>();
  EXPECT_TRUE(hinge.useLimits());
  EXPECT_EQ(hinge.limits().min, -30);
  EXPECT_EQ(hinge.motor().maxMotorTorque, 5);
  EXPECT_EQ(hinge.breakForce(), 500);
  GameObject* seat = swing.transform().find("seat");
  ASSERT_NE(seat, nullptr);
  EXPECT_TRUE(seat->getComponent<PolygonCollider2D>()->isTrigger());
  // The seat has no Rigidbody2D of its own, so its colliders belong to the body of the parent.
  EXPECT_EQ(seat->getComponent<PolygonCollider2D>()->attachedRigidbody(), &body);
  EXPECT_EQ(seat->getComponent<PointEffector2D>()->forceMode, EffectorForceMode2D::InverseSquared);
  steps(2);
  EXPECT_TRUE(hinge.isMade());
  // The file's mass of 2 has to win over whatever Box2D would work out from the areas of the
  // attached shapes.
  EXPECT_NEAR(body.body()->GetMass(), 2, 1e-4);
}

}  // namespace
}  // namespace pz::test
