// Values no body can use: NaN and absurd numbers at every way into the physics world, and a body
// whose motion goes non-finite inside a step anyway.

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include <box2d/box2d.h>

#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/usable.h"
#include "tests/engine/physics/physics_fixture.h"

namespace pz::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class UnusableValues : public PhysicsTest {
 protected:
  /// Every Box2D body of the world has a finite, bounded pose and a finite motion.
  bool worldIsSound() {
    for (b2Body* b = physics().box2d().GetBodyList(); b; b = b->GetNext()) {
      const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
      if (!std::isfinite(p.x + p.y + b->GetAngle() + v.x + v.y + b->GetAngularVelocity())) return false;
      if (std::abs(p.x) > 1e5f || std::abs(p.y) > 1e5f) return false;
      for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
        const b2AABB box = f->GetAABB(0);
        if (!box.IsValid() || box.upperBound.x - box.lowerBound.x > 1e5f) return false;
      }
    }
    return true;
  }
  /// The transform of every object with a body is finite.
  bool transformsAreFinite() {
    for (const auto& o : scene().objects()) {
      const Vec3 p = o->transform().position();
      if (o->getComponent<Rigidbody2D>() && !std::isfinite(p.x + p.y)) return false;
    }
    return true;
  }
};

TEST_F(UnusableValues, NoEntryPointLetsANonFiniteOrAbsurdValueIntoTheWorld) {
  struct Case {
    const char* what;
    std::function<void(GameObject& crate, GameObject& other)> apply;
  };
  const Case cases[] = {
      {"NaN position",
       [](GameObject& c, GameObject&) {
         c.transform().setPosition({kNaN, 1, 0});
       }},
      {"far-off position",
       [](GameObject& c, GameObject&) {
         c.transform().setPosition({1e30f, 1, 0});
       }},
      {"NaN angle",
       [](GameObject& c, GameObject&) {
         c.transform().setRotation(Quat{0, 0, kNaN, 1});
       }},
      {"NaN scale",
       [](GameObject& c, GameObject&) {
         c.transform().setLocalScale({kNaN, 1, 1});
       }},
      {"absurd scale",
       [](GameObject& c, GameObject&) {
         c.transform().setLocalScale({1e30f, 1e30f, 1});
       }},
      {"NaN move target",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).movePosition({kNaN, 0});
       }},
      {"far-off move target",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).movePosition({0, 1e30f});
       }},
      {"NaN velocity",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).setVelocity({kNaN, 0});
       }},
      {"absurd velocity",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).setVelocity({1e37f, -1e37f});
       }},
      {"NaN spin", [](GameObject& c, GameObject&) { PhysicsTest::rb(c).setAngularVelocity(kNaN); }},
      {"NaN force",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).addForce({kNaN, 1});
       }},
      {"infinite impulse",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).addForce({kInf, 0}, ForceMode2D::Impulse);
       }},
      {"absurd impulse",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).addForce({3e38f, 3e38f}, ForceMode2D::Impulse);
       }},
      {"NaN force point",
       [](GameObject& c, GameObject&) {
         PhysicsTest::rb(c).addForceAtPosition({1, 1}, {kNaN, 0});
       }},
      {"absurd torque", [](GameObject& c, GameObject&) { PhysicsTest::rb(c).addTorque(3e38f, ForceMode2D::Impulse); }},
      {"NaN mass", [](GameObject& c, GameObject&) { PhysicsTest::rb(c).setMass(kNaN); }},
      {"absurd mass", [](GameObject& c, GameObject&) { PhysicsTest::rb(c).setMass(3e38f); }},
      {"NaN gravity scale", [](GameObject& c, GameObject&) { PhysicsTest::rb(c).setGravityScale(kNaN); }},
      {"NaN anchor",
       [](GameObject& c, GameObject& o) {
         auto& j = c.addComponent<FixedJoint2D>();
         j.setConnectedBody(&PhysicsTest::rb(o));
         j.setAnchor({kNaN, 0});
       }},
      {"far-off connected anchor",
       [](GameObject& c, GameObject& o) {
         auto& j = c.addComponent<HingeJoint2D>();
         j.setConnectedBody(&PhysicsTest::rb(o));
         j.setConnectedAnchor({1e30f, 0});
       }},
      {"anchor on an object of NaN scale",
       [](GameObject& c, GameObject& o) {
         c.transform().setLocalScale({kNaN, kNaN, 1});
         c.addComponent<FixedJoint2D>().setConnectedBody(&PhysicsTest::rb(o));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& o : scene().objects()) scene().destroy(*o);
    steps(1);
    ground();
    GameObject& crate = box("crate", {0, 1});
    GameObject& other = box("other", {1.5f, 1});
    steps(1);
    c.apply(crate, other);
    steps(20);
    EXPECT_TRUE(worldIsSound());
    EXPECT_TRUE(transformsAreFinite());
  }
}

TEST_F(UnusableValues, AnAbsurdVelocityOrImpulseIsCutToTheLimitAndKeepsItsDirection) {
  ground();
  Rigidbody2D& body = PhysicsTest::rb(box("crate", {0, 1}));
  steps(1);
  body.setVelocity({1e37f, -1e37f});
  EXPECT_NEAR(body.velocity().length(), physics::kMaxSpeed, 1);
  EXPECT_GT(body.velocity().x, 0);
  EXPECT_LT(body.velocity().y, 0);
  body.setVelocity({});
  body.addForce({1e20f, 0}, ForceMode2D::Impulse);
  EXPECT_GT(body.velocity().x, 1e6f) << "pushed as hard as the limit allows, not left still";
}

TEST_F(UnusableValues, ABodyWhoseMotionGoesNonFiniteIsPutBackOnceReportedAndSpoilsNothing) {
  // The crawl began so: a weld between two bodies was solved while one of them held a motion
  // no longer usable, and the fault spread through the weld and the contacts to a whole pile.
  ground();
  GameObject& a = box("a", {0, 0.5f});
  GameObject& b = box("b", {1, 0.5f});
  GameObject& neighbour = box("neighbour", {2.2f, 0.5f});
  a.addComponent<FixedJoint2D>().setConnectedBody(&rb(b));
  steps(5);
  const Vec3 shownA = a.transform().position();
  for (int k = 0; k < 2; ++k) {
    rb(a).body()->SetLinearVelocity({kInf, -kInf});  // as a failed solve leaves it
    steps(1);
    EXPECT_TRUE(worldIsSound());
    EXPECT_TRUE(transformsAreFinite());
  }
  EXPECT_NEAR(a.transform().position().x, shownA.x, 0.05f) << "put back where it was last shown";
  const auto& lines = engine().log().recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("Rigidbody2D on a: its motion went non-finite") != std::string::npos;
                          }),
            1)
      << "reported once per body";
  steps(50);
  EXPECT_TRUE(worldIsSound());
  EXPECT_TRUE(a.getComponent<FixedJoint2D>()->isMade()) << "the weld is made anew and holds";
  EXPECT_NEAR((b.transform().position() - a.transform().position()).length(), 1, 0.05f);
  EXPECT_LT(physics().box2d().GetContactCount(), 12) << "no shape pairs with every other";
  EXPECT_NEAR(neighbour.transform().position().y, 0.5f, 0.05f) << "the neighbour sits where it sat";
}

// A body flung for minutes past the world's edge is reported as that, not as a fault of the
// numbers, which the soak fails on. (Sideways: one that falls leaves by the world's floor first.)
TEST_F(UnusableValues, ABodyPastTheWorldsEdgeIsToldApartFromANonFiniteOne) {
  GameObject& a = box("a", {0, 0.5f});
  steps(1);
  rb(a).body()->SetTransform({2e5f, 0.5f}, 0);
  steps(1);
  EXPECT_TRUE(worldIsSound());
  const auto& lines = engine().log().recent();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find("Rigidbody2D on a: it went out of the world's bounds; it is put back") !=
                                   std::string::npos;
                          }),
            1);
  EXPECT_TRUE(std::none_of(lines.begin(), lines.end(),
                           [](const std::string& l) { return l.find("finite") != std::string::npos; }));
}

// The crawl's cause, as the soak found it: a hinge joins an arm lying on the ground to the head of
// a doll held up 14 m away, a long lever on a light head. When the hanging doll swings into the
// ground, Box2D's position solver flings the bodies metres within one step, and its velocity
// solver then feeds on that step after step until the motion overflows. The joint torn open so
// breaks instead, and nothing goes non-finite.
TEST_F(UnusableValues, AJoinBetweenFarBodiesThatTheSolverTearsOpenBreaks) {
  ground();
  GameObject& torso = box("torso", {14, 0.2f}, {0.6f, 0.4f});
  rb(torso).setMass(4);
  GameObject& arm = box("arm", {14.4f, 0.1f}, {0.4f, 0.15f});
  rb(arm).setMass(0.8f);
  arm.addComponent<HingeJoint2D>().setConnectedBody(&rb(torso));
  GameObject& head = box("head", {0, 4}, {0.3f, 0.3f});
  rb(head).setMass(0.4f);
  GameObject& body = box("body", {0, 3.4f}, {0.4f, 0.8f});
  rb(body).setMass(4);
  body.addComponent<HingeJoint2D>().setConnectedBody(&rb(head));
  GameObject& leg = box("leg", {0, 2.7f}, {0.2f, 0.6f});
  rb(leg).setMass(1.2f);
  leg.addComponent<HingeJoint2D>().setConnectedBody(&rb(body));
  steps(1);
  HingeJoint2D& lever = arm.addComponent<HingeJoint2D>();
  lever.setConnectedBody(&rb(head));
  const Ref<Component> leverRef(&lever);
  steps(500);
  EXPECT_TRUE(worldIsSound());
  EXPECT_TRUE(transformsAreFinite());
  const auto& lines = engine().log().recent();
  const auto logged = [&](std::string_view text) {
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(text) != std::string::npos; });
  };
  EXPECT_EQ(logged("non-finite"), 0);
  EXPECT_FALSE(leverRef) << "the long hinge broke";
  EXPECT_EQ(logged(" on arm: torn "), 1);
}

}  // namespace
}  // namespace pz::test
