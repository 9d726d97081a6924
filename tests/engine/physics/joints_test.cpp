// Joints: weld and hinge, default anchors, breaking, removal with either body, late bodies,
// re-connection, and copies of templates that hold joints.

#include <box2d/box2d.h>

#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/physics_world.h"
#include "tests/engine/physics/physics_fixture.h"

namespace pz::test {
namespace {

// Builds small sets of boxes, links them with joint components and steps the world to see how the
// links behave. A joint lives on one object and ties that object's body to a connected body, or to
// a fixed place in the world when none is set. Adding or changing a joint only asks for it; the
// Box2D joint is made at the next step, so the tests step before they look at the result. A
// removed or broken joint is likewise checked after a step, through the world's joint count and
// the component's absence.
class Joints : public PhysicsTest {
 protected:
  /// Position of b in a's frame, and the angle between them (degrees).
  static std::pair<Vec2, float> relative(Rigidbody2D& a, Rigidbody2D& b) {
    // GetLocalPoint takes out a's own position and rotation, so the result stays the same while a
    // rigidly joined pair falls and turns.
    const b2Vec2 local = a.body()->GetLocalPoint(b.body()->GetPosition());
    return {{local.x, local.y}, b.rotation() - a.rotation()};
  }
};

TEST_F(Joints, WeldKeepsTheRelativePoseThroughAFallAndATumble) {
  ground();
  GameObject& a = box("a", {0, 4});
  GameObject& b = box("b", {1.2f, 4.6f}, {0.5f, 0.5f});
  b.transform().setLocalRotation(Quat::aroundZ(20));
  // This step comes before the pose is measured and before the weld is added, so the weld has to
  // keep the pose the bodies have at that moment, 20 degree tilt included.
  steps(1);
  const auto before = relative(rb(a), rb(b));
  a.addComponent<FixedJoint2D>().setConnectedBody(&rb(b));
  // The impulse acts about half a metre above a's centre, so it spins the pair as well as throwing
  // it.
  rb(a).addForceAtPosition({3, 5}, {0, 4.5f}, ForceMode2D::Impulse);
  steps(120);
  const auto after = relative(rb(a), rb(b));
  EXPECT_NEAR(after.first.x, before.first.x, 0.02f);
  EXPECT_NEAR(after.first.y, before.first.y, 0.02f);
  EXPECT_NEAR(after.second, before.second, 1.0f);
  EXPECT_NE(rb(a).rotation(), 0) << "the pair did tumble";
}

// A weld with a frequency gives under a twist and springs back; one without holds its angle.
TEST_F(Joints, ASpringyWeldGivesUnderATwistAndARigidOneDoesNot) {
  for (float frequency : {0.0f, 1.0f}) {
    SCOPED_TRACE(frequency);
    // Both boxes stay in the scene, so the second stands 10 m away from the first.
    GameObject& a = box(frequency > 0 ? "a springy" : "a rigid", {frequency * 10, 6});
    auto& weld = a.addComponent<FixedJoint2D>();  // to the world
    weld.frequency = frequency;
    weld.dampingRatio = 0.1f;
    steps(1);
    rb(a).addTorque(20, ForceMode2D::Impulse);
    float most = 0;
    for (int i = 0; i < 30; ++i) {
      steps(1);
      // The largest angle is kept rather than the last, because a springy weld swings back. At 1
      // Hz the first peak comes after about a quarter of a second, and 30 steps cover 0.6 s.
      most = std::max(most, std::abs(rb(a).rotation()));
    }
    if (frequency > 0) EXPECT_GT(most, 10) << "it gives";
    else EXPECT_LT(most, 1) << "it holds";
  }
}

// No connected body is set, so the other end is the world, and the default connected anchor is the
// place where the body stood, x = 2. Without the weld, 50 steps (1 s) would drop the box by almost
// 5 m.
TEST_F(Joints, WeldToTheWorldHoldsInPlace) {
  GameObject& a = box("a", {2, 6});
  auto& joint = a.addComponent<FixedJoint2D>();
  steps(50);
  EXPECT_TRUE(joint.isMade());
  EXPECT_NEAR(rb(a).position().x, 2, 1e-3);
  EXPECT_NEAR(rb(a).position().y, 6, 1e-2);
  EXPECT_NEAR(joint.connectedAnchor().x, 2, 1e-4) << "the connected anchor is in world space";
}

TEST_F(Joints, HingeTurnsAboutTheOriginOfItsBody) {
  GameObject& a = box("a", {0, 6}, {2, 0.2f});
  // The bar is 2 m long and shifted by 1, so it reaches from the pivot to x = 2. Its weight hangs
  // to the right of the pivot, which turns it clockwise, towards negative angles.
  a.getComponent<BoxCollider2D>()->setOffset({1, 0});  // the bar hangs off its origin
  auto& hinge = a.addComponent<HingeJoint2D>();
  steps(60);
  EXPECT_NEAR(rb(a).position().x, 0, 1e-2);
  EXPECT_NEAR(rb(a).position().y, 6, 1e-2);
  EXPECT_LT(rb(a).rotation(), -30) << "the bar swings down about the pivot";
  EXPECT_NE(hinge.jointAngle(), 0);
}

TEST_F(Joints, ADefinitionOrChangesInARowMakeTheJointOnceAtTheStep) {
  physics().setGravity({0, 0});
  GameObject& a = box("a", {0, 2});
  GameObject& b = box("b", {2, 2});
  // The counter covers the whole world, so the test compares differences from this value.
  const long long made = physics().jointsMade();
  auto& hinge = a.addComponent<HingeJoint2D>({.joint = {.connectedBody = &rb(b), .anchor = {1, 0}, .breakTorque = 50},
                                              .useLimits = true,
                                              .limits = {-10, 10}});
  EXPECT_FALSE(hinge.isMade()) << "made at the step, when both bodies are sure to be there";
  steps(1);
  ASSERT_TRUE(hinge.isMade());
  EXPECT_EQ(physics().jointsMade() - made, 1);
  EXPECT_EQ(hinge.connectedBody(), &rb(b));
  EXPECT_EQ(hinge.breakTorque(), 50);
  // A hinge is a revolute joint in Box2D, which makes this cast valid. The pointer holds only
  // until the joint is made again.
  auto* revolute = static_cast<b2RevoluteJoint*>(hinge.box2dJoint());
  EXPECT_TRUE(revolute->IsLimitEnabled());
  EXPECT_NEAR(revolute->GetAnchorA().x, 1, 1e-4) << "the anchor, one metre right of a";
  hinge.setAnchor({0.5f, 0});
  // Connecting to the world and back ends where it began, yet still counts as a change; all three
  // are gathered up and acted on once at the step.
  hinge.setConnectedBody(nullptr);
  hinge.setConnectedBody(&rb(b));
  steps(1);
  EXPECT_EQ(physics().jointsMade() - made, 2) << "three changes, one remake";
  // The joint is fetched again because the remake replaced the Box2D object that `revolute` points
  // to.
  EXPECT_NEAR(hinge.box2dJoint()->GetAnchorA().x, 0.5f, 1e-4);
}

// The same bar passes -30 degrees in 60 steps when it is free. Here it has to stop at -10, with 2
// degrees of room for the solver's give.
TEST_F(Joints, HingeLimitsHold) {
  GameObject& a = box("a", {0, 6}, {2, 0.2f});
  a.getComponent<BoxCollider2D>()->setOffset({1, 0});
  auto& hinge = a.addComponent<HingeJoint2D>();
  hinge.setLimits(true, {-10, 10});
  steps(60);
  EXPECT_GT(rb(a).rotation(), -12);
}

TEST_F(Joints, HingeMotorTurnsTheBody) {
  physics().setGravity({0, 0});
  GameObject& wheel = box("wheel", {0, 6});
  auto& hinge = wheel.addComponent<HingeJoint2D>();
  // The speed is in degrees per second: 50 steps are one second, so 90 degrees per second should
  // bring the wheel to about 90 degrees.
  hinge.setMotor(true, {90, 1000});
  steps(50);
  EXPECT_NEAR(rb(wheel).angularVelocity(), 90, 1);
  EXPECT_NEAR(rb(wheel).rotation(), 90, 3);
}

TEST_F(Joints, OverloadedJointIsGoneAfterTheStep) {
  GameObject& a = box("a", {0, 6});
  auto& joint = a.addComponent<FixedJoint2D>();
  joint.setBreakForce(1);  // gravity alone pulls with 9.81 N
  steps(1);
  // Breaking removes the component itself, not only the Box2D joint, so `joint` must not be used
  // from here on and the object is asked instead.
  EXPECT_EQ(a.getComponent<FixedJoint2D>(), nullptr);
  EXPECT_EQ(physics().box2dJointCount(), 0);
  // Ten steps are 0.2 s, enough for a free body to drop about 0.2 m, past the 5.9 checked below.
  steps(10);
  EXPECT_LT(rb(a).position().y, 5.9f) << "the body falls once the joint broke";
  // A joint strong enough stays.
  GameObject& b = box("b", {5, 6});
  b.addComponent<FixedJoint2D>().setBreakForce(100);
  steps(10);
  EXPECT_NE(b.getComponent<FixedJoint2D>(), nullptr);
}

TEST_F(Joints, RemovingEitherBodyRemovesTheJoint) {
  // The first round removes b, the connected body; the second removes a, which carries the joint
  // component. In both the Box2D joint has to go and the other body has to stay.
  for (int removeCarrier = 0; removeCarrier < 2; ++removeCarrier) {
    GameObject& a = box("a", {0, 6});
    GameObject& b = box("b", {2, 6});
    a.addComponent<FixedJoint2D>().setConnectedBody(&rb(b));
    steps(1);
    ASSERT_EQ(physics().box2dJointCount(), 1);
    scene().destroy(removeCarrier ? a : b);
    steps(1);
    EXPECT_EQ(physics().box2dJointCount(), 0) << removeCarrier;
    GameObject& stays = removeCarrier ? b : a;
    EXPECT_EQ(stays.getComponent<FixedJoint2D>(), nullptr) << removeCarrier;
    EXPECT_EQ(physics().rigidbodyCount(), 1u);
    // Clears the scene so that the next round's exact counts start from zero.
    scene().destroy(stays);
    steps(1);
  }
}

// A joint without a body on its object isn't an error; it waits and is made at a step after the
// body arrives. Held from then on, the box stays at 6, where 30 steps of free fall would cost it
// almost 2 m.
TEST_F(Joints, JointAddedBeforeItsBodyWorksOnceTheBodyComes) {
  GameObject& a = scene().create("a");
  a.transform().setLocalPosition({0, 6, 0});
  a.addComponent<BoxCollider2D>();
  auto& joint = a.addComponent<FixedJoint2D>();
  steps(2);
  EXPECT_FALSE(joint.isMade());
  a.addComponent<Rigidbody2D>();
  steps(30);
  EXPECT_TRUE(joint.isMade());
  EXPECT_NEAR(rb(a).position().y, 6, 1e-2);
}

TEST_F(Joints, SetConnectedBodyMakesTheJointAnew) {
  GameObject& anchor = box("anchor", {0, 8});
  rb(anchor).setBodyType(RigidbodyType2D::Static);
  GameObject& a = box("a", {0, 6});
  auto& joint = a.addComponent<FixedJoint2D>();
  // Makes the joint to the world first, so the change below has an existing joint to replace.
  steps(1);
  joint.setConnectedBody(&rb(anchor));
  steps(1);
  ASSERT_TRUE(joint.isMade());
  EXPECT_EQ(joint.box2dJoint()->GetBodyB(), rb(anchor).body());
  // The anchor was a world point while the joint held to the world. Tied to a body at y = 8, the
  // same point at y = 6 becomes 6 - 8 = -2.
  EXPECT_NEAR(joint.connectedAnchor().y, -2, 1e-3) << "in the connected body's local space";
  // The joint to the world was removed when the new one was made, or there would be two.
  EXPECT_EQ(physics().box2dJointCount(), 1);
}

TEST_F(Joints, JointsAreMadeInTheOrderAskedForWhateverARemovalDidToTheList) {
  // Box2D solves joints in the order they were made, so a copy of a world must make them alike.
  GameObject& a = box("a", {0, 6});
  GameObject& b = box("b", {3, 6});
  GameObject& c = box("c", {6, 6});
  auto& first = a.addComponent<FixedJoint2D>();
  auto& second = b.addComponent<FixedJoint2D>();
  auto& third = c.addComponent<HingeJoint2D>();
  // The list then reads third, second. Making joints in list order would put third before second,
  // so the order has to come from when each was asked for.
  first.setEnabled(false);  // the last joint of the list moves into its place
  steps(1);
  ASSERT_TRUE(second.isMade() && third.isMade());
  EXPECT_LT(second.madeOrder(), third.madeOrder());
  first.setEnabled(true);
  steps(1);
  EXPECT_GT(first.madeOrder(), third.madeOrder()) << "asked for again last, made last";
}

TEST_F(Joints, JointsMadeAgainWithTheirExactStatesGoOnBitForBit) {
  // A chain of three swinging from the world: the solver's sweeps only settle over steps, so
  // what the joints carry from the last step shows in the next.
  GameObject& a = box("a", {0, 6});
  GameObject& b = box("b", {1.2f, 6});
  GameObject& c = box("c", {2.4f, 6});
  GameObject* chain[] = {&a, &b, &c};
  std::vector<HingeJoint2D*> hinges;
  for (std::size_t i = 0; i < 3; ++i) {
    hinges.push_back(&chain[i]->addComponent<HingeJoint2D>());
    if (i > 0) hinges.back()->setConnectedBody(&rb(*chain[i - 1]));
  }
  // Lets the chain swing, so the joints hold impulses from earlier steps by the time their states
  // are taken.
  steps(30);
  auto bodies = [&] {
    std::vector<Rigidbody2D::ExactState> out;
    for (GameObject* o : chain) out.push_back(rb(*o).exactState());
    return out;
  };
  const std::vector<Rigidbody2D::ExactState> before = bodies();
  std::vector<Joint2D::ExactState> joints;
  for (HingeJoint2D* h : hinges) joints.push_back(h->exactState().value());
  // With zero impulses a joint made without its state would do just as well, and the comparison
  // below would prove nothing.
  EXPECT_NE(joints[1].impulses[1], 0) << "the hinges carry weight from step to step";
  // Calls the physics step directly, so exactly one step lies between the two sets of body states.
  physics().fixedStep(engine());
  const std::vector<Rigidbody2D::ExactState> after = bodies();

  // The same step again from the same state, every hinge made anew, in the same order, from its
  // exact state.
  for (std::size_t i = 0; i < 3; ++i) rb(*chain[i]).restoreExactState(before[i]);
  for (std::size_t i = 0; i < 3; ++i) {
    auto& copy = chain[i]->addComponent<HingeJoint2D>();
    // Otherwise the connected anchor would be worked out anew from the bodies' present pose, which
    // may differ slightly from the one the original joint was made with.
    copy.setAutoConfigureConnectedAnchor(false);
    // The chain has swung by now, so the angle that counts as zero has to come from the original
    // hinge and not from the present pose.
    copy.setReferenceAngle(hinges[i]->referenceAngle());
    if (i > 0) copy.setConnectedBody(&rb(*chain[i - 1]));
    copy.restoreExactState(joints[i]);
    // Takes the original out, so that at the next step each link is held by its copy alone.
    hinges[i]->setEnabled(false);
  }
  physics().fixedStep(engine());
  const std::vector<Rigidbody2D::ExactState> again = bodies();
  for (std::size_t i = 0; i < 3; ++i) {
    // Compared for exact equality, since even a difference in the last bit would grow over later
    // steps.
    EXPECT_EQ(again[i].position, after[i].position) << i;
    EXPECT_EQ(again[i].angle, after[i].angle) << i;
    EXPECT_EQ(again[i].velocity, after[i].velocity) << i;
    EXPECT_EQ(again[i].angularVelocity, after[i].angularVelocity) << i;
  }
}

// The setter accepts the body and the refusal comes at the step, as a logged error with no joint
// made. Box2D requires the two bodies of a joint to differ.
TEST_F(Joints, JointToItselfIsRefusedWithAnError) {
  GameObject& a = box("a", {0, 6});
  auto& joint = a.addComponent<FixedJoint2D>();
  joint.setConnectedBody(&rb(a));
  steps(1);
  EXPECT_FALSE(joint.isMade());
  EXPECT_TRUE(engine().log().contains("cannot connect a body to itself"));
}

TEST_F(Joints, SpawnedCopiesOfATemplateGetTheirOwnWorkingBodiesAndJoints) {
  // A template: two boxes side by side, the left welded to the right.
  GameObject tmpl("Pair");
  GameObject left("left"), right("right");
  left.transform().setParent(&tmpl, false);
  right.transform().setParent(&tmpl, false);
  left.transform().setLocalPosition({-0.6f, 0, 0});
  right.transform().setLocalPosition({0.6f, 0, 0});
  auto& rightBody = right.addComponent<Rigidbody2D>();
  right.addComponent<BoxCollider2D>();
  left.addComponent<Rigidbody2D>();
  left.addComponent<BoxCollider2D>();
  // This points at the template's own right body. A spawned copy has to point at the right body of
  // the same copy, or its weld would reach back into the template.
  left.addComponent<FixedJoint2D>().setConnectedBody(&rightBody);
  EXPECT_EQ(rightBody.body(), nullptr) << "templates have no bodies";

  ground();
  GameObject& one = scene().spawn(tmpl, {0, 3, 0}, Quat::identity());
  // Turned by 90 degrees, this copy has its boxes one above the other, so the spawn's rotation has
  // to reach the children before their bodies and joint are made.
  GameObject& two = scene().spawn(tmpl, {5, 3, 0}, Quat::aroundZ(90));
  steps(1);
  // One per copy; the template's own joint must not add a third.
  EXPECT_EQ(physics().box2dJointCount(), 2);
  for (GameObject* copy : {&one, &two}) {
    GameObject* l = copy->transform().find("left");
    GameObject* r = copy->transform().find("right");
    ASSERT_TRUE(l && r);
    auto* joint = l->getComponent<FixedJoint2D>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->connectedBody(), r->getComponent<Rigidbody2D>()) << "points into its own copy";
    EXPECT_TRUE(joint->isMade());
  }
  // The kick hits only one box of the pair, so the weld has to drag the other one along.
  rb(*two.transform().find("right")).addForce({0, 40}, ForceMode2D::Impulse);
  steps(100);
  auto gap = [](GameObject& copy) {
    return (rb(*copy.transform().find("left")).position() - rb(*copy.transform().find("right")).position()).length();
  };
  // The boxes were placed at -0.6 and 0.6, so a weld that holds keeps them 1.2 apart however the
  // pair has moved.
  EXPECT_NEAR(gap(one), 1.2f, 0.02f);
  EXPECT_NEAR(gap(two), 1.2f, 0.02f);
  EXPECT_LT(rb(*one.transform().find("left")).position().y, 1) << "the first copy rests on the ground";
  // Removing one copy leaves the other whole.
  scene().destroy(one);
  steps(1);
  EXPECT_EQ(physics().box2dJointCount(), 1);
  EXPECT_EQ(physics().rigidbodyCount(), 2u);
}

}  // namespace
}  // namespace pz::test
