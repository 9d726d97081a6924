// Rigid bodies: forces and impulses, moves, mass, constraints, write-back, interpolation,
// activity and nesting.

#include <limits>

#include <box2d/box2d.h>

#include "tests/engine/physics/physics_fixture.h"

namespace pz::test {
namespace {

// Builds boxes in a scene, acts on their bodies or transforms, runs fixed steps, and compares the
// Box2D body with the pose the object shows. Impulses change velocity at once, while forces, moves
// and transform changes are carried out by the next step, so many tests look both before and after
// steps(). The expected numbers rest on a step of 0.02 s. Tests about the drawn pose run 1/60 s
// frames instead, which do not line up with the steps. The closing tests use the same fixture to
// check swept collision for fast bodies, partly by reading Box2D's own contacts and shapes.
class Bodies : public PhysicsTest {};

// The pose written back to the object is the body's, at every angle round the circle.
TEST_F(Bodies, ASpinningBodyIsShownAtItsOwnAngleAllTheWayRound) {
  GameObject& a = box("a", {0, 6});
  rb(a).setGravityScale(0);
  rb(a).setAngularVelocity(400);  // 8 degrees a step: every quarter is passed through
  // 45 steps of 8 degrees make one full turn of 360.
  for (int i = 0; i < 45; ++i) {
    steps(1);
    const float shown = a.transform().rotation().eulerAngles().z;
    // Brings the body's angle into 0 to 360 whatever its sign or number of turns: 400 becomes 40,
    // and -10 becomes 350.
    const float body = std::fmod(std::fmod(rb(a).rotation(), 360.0f) + 360.0f, 360.0f);
    // The shortest way round is measured, so 359.99 against 0.01 counts as 0.02 apart and not as
    // almost a full turn.
    const float off = std::abs(std::remainder(shown - body, 360.0f));
    ASSERT_LT(off, 0.05f) << "body at " << body << " degrees, shown at " << shown;
  }
}

TEST_F(Bodies, ImpulseChangesVelocityAtOnceByForceOverMass) {
  GameObject& o = box("b", {0, 5});
  rb(o).setMass(2);
  rb(o).setGravityScale(0);
  // No step runs in this test: 100 / 2 = 50 has to be there straight after the call.
  rb(o).addForce({100, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb(o).velocity().x, 50, 1e-4);
  EXPECT_NEAR(rb(o).velocity().y, 0, 1e-4);
}

TEST_F(Bodies, ContinuousForceActsOverOneStepOnly) {
  GameObject& o = box("b", {0, 5});
  rb(o).setMass(2);
  rb(o).setGravityScale(0);
  rb(o).addForce({10, 0});
  EXPECT_EQ(rb(o).velocity().x, 0) << "a force waits for the step";
  steps(1);
  EXPECT_NEAR(rb(o).velocity().x, 10 * 0.02f / 2, 1e-5);
  // Three more steps without a new push must leave 0.1; a force that was kept would have reached
  // 0.4.
  steps(3);
  EXPECT_NEAR(rb(o).velocity().x, 0.1f, 1e-5) << "the force was used up by one step";
}

TEST_F(Bodies, APushAtAPointTakesItsModeLikeAPushAtTheCentre) {
  struct Case {
    ForceMode2D mode;
    float rightAway, afterAStep;
  };
  // The impulse gives 10 / 2 = 5 at once and the step adds nothing. The force gives 0 at first,
  // then 10 * 0.02 / 2 = 0.1 after the step.
  for (const Case c : {Case{ForceMode2D::Impulse, 5, 5}, Case{ForceMode2D::Force, 0, 10 * 0.02f / 2}}) {
    GameObject& o = box("b", {0, 5});
    rb(o).setMass(2);
    rb(o).setGravityScale(0);
    rb(o).addForceAtPosition({10, 0}, {0, 5}, c.mode);
    EXPECT_NEAR(rb(o).velocity().x, c.rightAway, 1e-4) << static_cast<int>(c.mode);
    steps(1);
    EXPECT_NEAR(rb(o).velocity().x, c.afterAStep, 1e-4) << static_cast<int>(c.mode);
    EXPECT_NEAR(rb(o).angularVelocity(), 0, 1e-3) << "pushed through its centre, it does not turn";
    // Clears the spot, as the next case makes its box at the same point.
    scene().destroy(o);
    steps(1);
  }
}

TEST_F(Bodies, RelativeForceFollowsTheBodysAxes) {
  GameObject& o = box("b", {0, 5});
  o.transform().setLocalRotation(Quat::aroundZ(90));
  // This step carries the turn over to the body. Gravity is still on and adds a speed of about
  // -0.2, which is why the velocity is set to zero before the push.
  steps(1);
  rb(o).setGravityScale(0);
  rb(o).setVelocity({0, 0});
  // Turned by 90 degrees, the body's own x axis points along the world's y axis, so the whole push
  // shows up in y.
  rb(o).addRelativeForce({1, 0}, ForceMode2D::Impulse);
  EXPECT_NEAR(rb(o).velocity().x, 0, 1e-4);
  EXPECT_NEAR(rb(o).velocity().y, 1, 1e-4);
}

TEST_F(Bodies, MassIsExplicitWhateverTheShapes) {
  struct Case {
    Vec2 size;
    float density;
    float mass;
  };
  // Density times area would give 6 for the second case (4 * 0.5 * 3) and 0.04 for the third, far
  // from the 1 and 7.5 asked for. The mass is read from Box2D as well as from the component, so
  // the two cannot drift apart.
  for (const Case& c : {Case{{1, 1}, 1, 1}, Case{{4, 0.5f}, 3, 1}, Case{{0.2f, 0.2f}, 1, 7.5f}}) {
    GameObject& o = box("b", {0, 5}, c.size);
    o.getComponent<BoxCollider2D>()->setDensity(c.density);
    rb(o).setMass(c.mass);
    EXPECT_NEAR(rb(o).body()->GetMass(), c.mass, 1e-4) << c.size.x;
    EXPECT_NEAR(rb(o).mass(), c.mass, 1e-6);
  }
}

TEST_F(Bodies, ADefinitionSetsTheBodyUpAsItIsMadeAndConfigureChangesItAtOnce) {
  EXPECT_TRUE(Rigidbody2D(Rigidbody2D::Def{}).def() == Rigidbody2D().def()) << "a definition's defaults are a body's";
  GameObject& o = scene().create("b");
  o.addComponent<BoxCollider2D>();
  // No step runs before the checks below, so the definition must be on the Box2D body as soon as
  // the component is added.
  auto& body = o.addComponent<Rigidbody2D>({.bodyType = RigidbodyType2D::Kinematic,
                                            .mass = 4,
                                            .drag = 0.5f,
                                            .constraints = RigidbodyConstraints2D::FreezeRotation});
  EXPECT_EQ(body.body()->GetType(), b2_kinematicBody);
  EXPECT_TRUE(body.body()->IsFixedRotation());
  EXPECT_FLOAT_EQ(body.body()->GetLinearDamping(), 0.5f);
  // Starting from the body's current definition keeps the fields that are not changed here, such
  // as the drag and the frozen rotation.
  Rigidbody2D::Def def = body.def();
  def.bodyType = RigidbodyType2D::Dynamic;
  def.mass = std::numeric_limits<float>::quiet_NaN();  // refused, as by setMass
  def.gravityScale = 0;
  body.configure(def);
  EXPECT_EQ(body.body()->GetType(), b2_dynamicBody);
  // The NaN is refused on its own: the old mass of 4 stays, while the new type and gravity scale
  // from the same definition are taken.
  EXPECT_NEAR(body.body()->GetMass(), 4, 1e-4);
  EXPECT_EQ(body.body()->GetGravityScale(), 0);
  // Ten steps are 0.2 s, in which a body with weight would have dropped about 0.2.
  steps(10);
  EXPECT_NEAR(body.position().y, 0, 1e-6) << "weightless from the configure on";
}

TEST_F(Bodies, MassStaysWhenAColliderIsAddedLater) {
  GameObject& o = scene().create("b");
  auto& body = o.addComponent<Rigidbody2D>();
  body.setMass(3);
  // Box2D works a body's mass out again from its shapes when one with density is added, so the
  // explicit 3 has to be put back afterwards.
  o.addComponent<CircleCollider2D>({.radius = 2});
  EXPECT_NEAR(body.body()->GetMass(), 3, 1e-4);
  EXPECT_GT(body.body()->GetInertia(), 0);
}

TEST_F(Bodies, MovePositionLandsOnTheNextStepAndKeepsVelocity) {
  GameObject& o = box("b", {0, 5});
  rb(o).movePosition({3, 4});
  EXPECT_NEAR(rb(o).position().x, 0, 1e-6) << "carried out on the step, not at once";
  steps(1);
  EXPECT_NEAR(rb(o).position().x, 3, 1e-4);
  // Gravity is on, yet y is exactly the target: the move decides where this step ends.
  EXPECT_NEAR(rb(o).position().y, 4, 1e-4);
  EXPECT_NEAR(o.transform().position().x, 3, 1e-4);
  EXPECT_NEAR(rb(o).velocity().x, 0, 1e-4) << "the move does not leave the body flying";
}

TEST_F(Bodies, KinematicMoveRotationLands) {
  GameObject& o = box("b", {0, 5});
  rb(o).setBodyType(RigidbodyType2D::Kinematic);
  rb(o).moveRotation(45);
  steps(1);
  EXPECT_NEAR(rb(o).rotation(), 45, 1e-3);
  EXPECT_NEAR(o.transform().rotation().zDegrees(), 45, 1e-3);
  // A turn that carried on at 45 degrees a step would stand at 135 after these two.
  steps(2);
  EXPECT_NEAR(rb(o).rotation(), 45, 1e-3) << "a kinematic body stops when the move is done";
}

TEST_F(Bodies, GravityScaleAndKinematicFlag) {
  GameObject& falling = box("f", {0, 10});
  GameObject& floating = box("g", {3, 10});
  GameObject& kinematic = box("k", {6, 10});
  rb(floating).setGravityScale(0);
  rb(kinematic).setKinematic(true);
  // 25 steps are half a second, so the free body reaches 9.81 * 0.5, about 4.9 downwards.
  steps(25);
  EXPECT_NEAR(rb(falling).velocity().y, -9.81f * 0.5f, 0.05f);
  EXPECT_NEAR(rb(floating).position().y, 10, 1e-5);
  EXPECT_NEAR(rb(kinematic).position().y, 10, 1e-5);
  EXPECT_TRUE(rb(kinematic).isKinematic());
}

TEST_F(Bodies, EachAxisFreezesOnItsOwn) {
  struct Case {
    RigidbodyConstraints2D c;
    bool xMoves, yMoves, turns;
  };
  const Case cases[] = {
      {RigidbodyConstraints2D::None, true, true, true},
      {RigidbodyConstraints2D::FreezePositionX, false, true, true},
      {RigidbodyConstraints2D::FreezePositionY, true, false, true},
      {RigidbodyConstraints2D::FreezeRotation, true, true, false},
      {RigidbodyConstraints2D::FreezeAll, false, false, false},
  };
  for (const Case& c : cases) {
    GameObject& o = box("b", {0, 20});
    rb(o).setConstraints(c.c);
    // The push lands 0.5 above the centre and points up and to the right, so this one impulse
    // moves an unconstrained box on both axes and turns it too.
    rb(o).addForceAtPosition({30, 30}, {0, 20.5f}, ForceMode2D::Impulse);
    steps(10);
    const int flags = static_cast<int>(c.c);
    EXPECT_EQ(std::abs(rb(o).position().x) > 0.05f, c.xMoves) << flags;
    // Gravity alone would shift the box by about 0.2 in ten steps, more than the 0.05 allowed, so
    // a frozen y has to hold against weight as well as against the push.
    EXPECT_EQ(std::abs(rb(o).position().y - 20) > 0.05f, c.yMoves) << flags;
    EXPECT_EQ(std::abs(rb(o).rotation()) > 1, c.turns) << flags;
    scene().destroy(o);
    steps(1);
  }
}

TEST_F(Bodies, BodiesComeToRestOnTheGroundAndSleep) {
  ground();
  GameObject& o = box("b", {0, 3});
  // Four seconds: the fall of 2.5 takes about 0.7 s, and the rest lets the box settle and stay
  // still long enough for Box2D to put it to sleep.
  steps(200);
  EXPECT_NEAR(o.transform().position().y, 0.5f, 0.03f);
  EXPECT_FALSE(rb(o).isAwake());
}

TEST_F(Bodies, MovingATransformByCodeMovesItsBody) {
  GameObject& o = box("b", {0, 5});
  rb(o).setGravityScale(0);
  o.transform().setPosition({7, 2, 0});
  o.transform().setLocalRotation(Quat::aroundZ(30));
  steps(1);
  EXPECT_NEAR(rb(o).position().x, 7, 1e-4);
  EXPECT_NEAR(rb(o).position().y, 2, 1e-4);
  EXPECT_NEAR(rb(o).rotation(), 30, 1e-3);
}

TEST_F(Bodies, ABodyMovedByCodeInTheFrameItCameInStepsFromWhereItWasPut) {
  box("earlier", {5, 10});
  steps(1);  // the world has looked over its bodies once already
  GameObject& holder = scene().create("holder");
  GameObject& o = box("b", {0, 5}, {1, 1}, true, &holder);
  GameObject& wall = box("wall", {-5, 0}, {1, 4}, false);
  rb(o).setGravityScale(0);
  // The box sits at {0, 5} under the holder, so moving the holder by {7, 2} must put the body at
  // {7, 7}, though the box's own transform was never set.
  holder.transform().setPosition({7, 2, 0});
  wall.transform().setPosition({-9, 0, 0});
  steps(1);
  EXPECT_NEAR(rb(o).position().x, 7, 1e-4);
  EXPECT_NEAR(rb(o).position().y, 7, 1e-4);
  // Both points are needed: the old centre must be empty and the new one filled, or a shape left
  // behind would go unnoticed.
  EXPECT_EQ(physics().overlapPoint({-5, 0}), nullptr) << "the wall's shape stayed where it was made";
  EXPECT_NE(physics().overlapPoint({-9, 0}), nullptr);
}

TEST_F(Bodies, ReparentingWithoutKeepingTheWorldPoseMovesTheBody) {
  GameObject& holder = scene().create("holder");
  holder.transform().setLocalPosition({10, 0, 0});
  GameObject& o = box("b", {1, 1});
  rb(o).setGravityScale(0);
  // With false the local position {1, 1} is kept, so under a holder at x = 10 the object jumps to
  // x = 11 and its body must follow.
  o.transform().setParent(&holder, false);
  steps(1);
  EXPECT_NEAR(rb(o).position().x, 11, 1e-4);
  EXPECT_NEAR(rb(o).position().y, 1, 1e-4);
}

TEST_F(Bodies, InactiveObjectsBodyDoesNotCollideUntilActiveAgain) {
  GameObject& floor = ground();
  floor.setActive(false);
  GameObject& first = box("first", {0, 2});
  // In 1.2 s of free fall the box drops about 7, from 2 to around -5, well past the ground.
  steps(60);
  EXPECT_LT(rb(first).position().y, -2) << "fell through the inactive ground";
  floor.setActive(true);
  GameObject& second = box("second", {5, 2});
  steps(100);
  EXPECT_NEAR(rb(second).position().y, 0.5f, 0.05f);
}

TEST_F(Bodies, InactiveBodyStaysPutAndResumes) {
  GameObject& o = box("b", {0, 10});
  o.setActive(false);
  steps(20);
  EXPECT_NEAR(rb(o).position().y, 10, 1e-6);
  // The body still exists and its position can be read; it is only disabled in Box2D until the
  // object is active again.
  EXPECT_FALSE(rb(o).body()->IsEnabled());
  o.setActive(true);
  // 0.4 s of falling takes the body to about 9.2, below the limit of 9.5.
  steps(20);
  EXPECT_LT(rb(o).position().y, 9.5f);
}

TEST_F(Bodies, InterpolationBlendsTheDrawnPoseAndStepsFromTheTruePose) {
  // One body drawn interpolated, a twin without; at 60 frames a second the steps (50 a second)
  // fall between frames.
  GameObject& smooth = box("smooth", {0, 10});
  GameObject& plain = box("plain", {5, 10});
  rb(smooth).setInterpolation(RigidbodyInterpolation2D::Interpolate);
  bool sawBlend = false;
  for (int frame = 0; frame < 40; ++frame) {
    engine().runFrame(1.0f / 60);
    const float drawn = smooth.transform().position().y;
    // The body's position is the true pose of the last step, while the transform holds the pose to
    // be drawn.
    const float truth = rb(smooth).position().y;
    if (std::abs(drawn - truth) > 1e-4f) sawBlend = true;
    EXPECT_GE(drawn, truth - 1e-4f) << "the drawn pose lags behind the falling body, never ahead";
    EXPECT_NEAR(rb(smooth).position().y, rb(plain).position().y, 1e-5) << "the blend never feeds back into physics";
  }
  EXPECT_TRUE(sawBlend);
}

TEST_F(Bodies, ACopyOfAnInterpolatedBodyIsBlendedFromItsFirstFrames) {
  // Its way of drawing comes with the copy, before it enters the world: nothing asks for it later.
  GameObject tmpl("Smooth");
  tmpl.addComponent<Rigidbody2D>().setInterpolation(RigidbodyInterpolation2D::Interpolate);
  tmpl.addComponent<BoxCollider2D>();
  box("earlier", {5, 10});
  steps(1);  // the world has looked over its bodies once already
  GameObject& smooth = scene().spawn(tmpl, {0, 10, 0}, Quat::identity());
  bool sawBlend = false;
  // Six frames are only 0.1 s, about five steps, so blending that started late would be missed.
  for (int frame = 0; frame < 6; ++frame) {
    engine().runFrame(1.0f / 60);
    if (std::abs(smooth.transform().position().y - rb(smooth).position().y) > 1e-4f) sawBlend = true;
  }
  EXPECT_TRUE(sawBlend) << "drawn at the pose of the last step only";
}

TEST_F(Bodies, ScaleChangeByCodeDoesNotPullAnInterpolatedBodyBack) {
  GameObject& o = box("b", {0, 10});
  rb(o).setInterpolation(RigidbodyInterpolation2D::Interpolate);
  rb(o).setGravityScale(0);
  rb(o).setVelocity({5, 0});
  for (int i = 0; i < 10; ++i) engine().runFrame(1.0f / 60);
  const float before = rb(o).position().x;
  // The drawn pose lags behind the body. If this change of scale were taken for a move by code,
  // the body would be set back to that older pose.
  o.transform().setLocalScale({0.5f, 0.5f, 1});
  engine().runFrame(1.0f / 60);
  engine().runFrame(1.0f / 60);
  EXPECT_GT(rb(o).position().x, before);
  EXPECT_NEAR(rb(o).velocity().x, 5, 1e-4);
}

TEST_F(Bodies, ChildBodyKeepsItsOwnMotionUnderAMovingParentBody) {
  // A part with its own body below another body: the parent's write-back must not drag it.
  GameObject& parent = box("parent", {0, 10});
  GameObject& child = box("child", {3, 0}, {1, 1}, true, &parent);
  rb(parent).setGravityScale(0);
  rb(parent).setVelocity({4, 0});
  rb(child).setGravityScale(0);
  steps(25);
  // 4 units a second for 0.5 s moves the parent by 2. A child dragged along would stand at 5 and
  // not at its starting 3.
  EXPECT_NEAR(rb(parent).position().x, 2, 1e-3);
  EXPECT_NEAR(rb(child).position().x, 3, 1e-3) << "the child body did not move by itself";
  EXPECT_NEAR(child.transform().position().x, 3, 1e-3);
  EXPECT_NEAR(child.transform().position().y, 10, 1e-3);
  // Moving the parent by code carries the child along.
  parent.transform().setPosition({rb(parent).position().x, 0, 0});
  steps(1);
  EXPECT_NEAR(rb(child).position().y, 0, 1e-3);
}

TEST_F(Bodies, ABodyReparentedDeeperIsWrittenBackAfterItsNewParents) {
  // Made first, so only the depth order writes it after the bodies it ends up below: written
  // before them, its transform would be dragged by the parent's move of each step.
  GameObject& late = box("late", {6, 0});
  GameObject& parent = box("parent", {0, 10});
  GameObject& child = box("child", {3, 0}, {1, 1}, true, &parent);
  for (GameObject* o : {&late, &parent, &child}) rb(*o).setGravityScale(0);
  rb(parent).setVelocity({4, 0});
  rb(late).setVelocity({0, 2});
  steps(5);
  // The world pose is kept across the change of parent. The body is at y = 0.2 here, and the
  // remaining 0.4 s at speed 2 brings it to 1, with x still 6.
  late.transform().setParent(&child);
  steps(20);
  EXPECT_NEAR(rb(late).position().x, 6, 1e-3);
  EXPECT_NEAR(rb(late).position().y, 1, 1e-3);
  EXPECT_NEAR(late.transform().position().x, rb(late).position().x, 1e-3) << "dragged by the bodies above it";
  EXPECT_NEAR(late.transform().position().y, rb(late).position().y, 1e-3);
  EXPECT_NEAR(child.transform().position().x, 3, 1e-3);
  EXPECT_NEAR(child.transform().position().y, 10, 1e-3);
}

TEST_F(Bodies, RemovingAnObjectRemovesItsBody) {
  const int before = physics().box2dBodyCount();
  GameObject& o = box("b", {0, 5});
  box("child", {1, 0}, {1, 1}, true, &o);
  EXPECT_EQ(physics().box2dBodyCount(), before + 2);
  scene().destroy(o);
  steps(1);
  EXPECT_EQ(physics().box2dBodyCount(), before);
  // The engine's own list is checked apart from Box2D's count, since a body could be dropped from
  // one and stay in the other.
  EXPECT_EQ(physics().rigidbodyCount(), 0u);
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

// Sweeping is per body: a continuous body does not pass through a thin floor, a discrete one may.
TEST_F(PhysicsTest, FastBodiesAreSweptAgainstTheGroundAWallAndAThinPlank) {
  // The direction is a unit vector along one axis, so the products below pick out the obstacle's
  // thickness on the way through it.
  struct Obstacle {
    const char* what;
    Vec2 centre, size;
    Vec2 towards;  // the way a body flies into it
  };
  const Obstacle obstacles[] = {{"ground", {0, -0.5f}, {40, 1}, {0, -1}},
                                {"wall", {0.5f, 0}, {1, 20}, {1, 0}},
                                {"thin plank", {0, 0}, {3, 0.05f}, {0, -1}}};
  struct Shape {
    const char* what;
    Vec2 size;   // a box; zero height: a ball of that diameter
    float spin;  // degrees per second
  };
  const Shape shapes[] = {{"bullet", {0.1f, 0.1f}, 0},
                          {"crate", {0.6f, 0.6f}, 0},
                          {"ball", {0.3f, 0}, 0},
                          {"long plank", {2, 0.1f}, 0},
                          {"spinning plank", {1, 0.1f}, 720}};
  for (const Obstacle& o : obstacles) {
    for (const Shape& sh : shapes) {
      SCOPED_TRACE(std::string(sh.what) + " into the " + o.what);
      for (GameObject* r : scene().roots()) scene().destroy(*r);
      steps(1);
      box(o.what, o.centre, o.size, false);
      // The near face lies half a thickness before the centre. For the ground that is {0, -0.5} -
      // {0, -1} * 1 * 0.5 = {0, 0}.
      const Vec2 face =
          o.centre - o.towards * (std::abs(o.towards.x) * o.size.x + std::abs(o.towards.y) * o.size.y) * 0.5f;
      // Distances are measured along the flight, growing as the body goes deeper, so one
      // comparison serves both directions. The thin plank runs from -0.025 to 0.025.
      const float faceAt = face.x * o.towards.x + face.y * o.towards.y;
      const float farAt = faceAt + std::abs(o.towards.x) * o.size.x + std::abs(o.towards.y) * o.size.y;
      GameObject& item = scene().create(sh.what);
      item.transform().setLocalPosition({face.x - o.towards.x * 3, face.y - o.towards.y * 3, 0});
      Rigidbody2D& body = item.addComponent<Rigidbody2D>();
      if (sh.size.y > 0) item.addComponent<BoxCollider2D>({.size = sh.size});
      else item.addComponent<CircleCollider2D>({.radius = sh.size.x * 0.5f});
      steps(1);
      // 100 units a second is 2 a step. From 3 away the first step ends 1 short of the face and
      // the next would end 1 beyond it, clean over the thin plank, if the body were not swept. It
      // is set after a step, so the speed gained from gravity is overwritten.
      body.setVelocity(o.towards * 100);
      body.setAngularVelocity(sh.spin);
      float deepest = 0;
      bool through = false;
      for (int i = 0; i < 30; ++i) {
        steps(1);
        for (b2Fixture* f = body.body()->GetFixtureList(); f; f = f->GetNext()) {
          const b2AABB box = f->GetAABB(0);
          // Box2D adds a thin skin to a polygon's bounds, which must not count as depth. A
          // circle's radius is its real size, so nothing is taken off.
          const float skin = f->GetShape()->GetType() == b2Shape::e_polygon ? f->GetShape()->m_radius : 0;
          const float lead = o.towards.x > 0 ? box.upperBound.x - skin : -(box.lowerBound.y + skin);
          // The worst step is kept, not the last: a body that sank in and was pushed out again
          // would otherwise look fine at the end.
          deepest = std::max(deepest, lead - faceAt);
        }
        const Vec2 p = body.position();
        through = through || p.x * o.towards.x + p.y * o.towards.y > farAt;
      }
      EXPECT_FALSE(through);
      EXPECT_LE(deepest, 0.02f);
    }
  }
}

// A fast body brings the sweep on for its own pairs only: a crate resting on the ground is left
// out of it, and only for that step, so its contact is there for the island that wakes it later.
TEST_F(PhysicsTest, PairsLeftOutOfASweepAreBackAfterTheStep) {
  box("ground", {0, -0.5f}, {40, 1}, false);
  GameObject& crate = box("crate", {0, 0.5f});
  // 0.2 s is enough to make the contact with the ground but too short for Box2D to put the crate
  // to sleep; it must still be awake below.
  steps(10);
  GameObject& fast = box("fast", {10, 5}, {0.2f, 0.2f});
  fast.getComponent<Rigidbody2D>()->setGravityScale(0);
  // 60 units a second is 1.2 a step, six times the box's size. It flies far to the side and ends
  // this step near y = 3.8, so it touches neither the crate nor the ground.
  fast.getComponent<Rigidbody2D>()->setVelocity({0, -60});
  steps(1);
  ASSERT_TRUE(physics().box2d().GetContinuousPhysics()) << "the fast body brings the sweep on";
  // The world's switch is on for the whole step, so the per-body answer is what shows that the
  // crate was left out.
  EXPECT_TRUE(PhysicsWorld::sweptInStep(*fast.getComponent<Rigidbody2D>()->body()));
  EXPECT_FALSE(PhysicsWorld::sweptInStep(*crate.getComponent<Rigidbody2D>()->body()));
  int touching = 0;
  // A pair switched off for the sweep must be enabled again by now, so the flag is checked on
  // every contact in the world.
  for (b2Contact* c = physics().box2d().GetContactList(); c; c = c->GetNext()) {
    EXPECT_TRUE(c->IsEnabled());
    touching += c->IsTouching();
  }
  EXPECT_TRUE(crate.getComponent<Rigidbody2D>()->isAwake());
  EXPECT_GE(touching, 1) << "the crate rests on the ground";
  EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.02f);
}

// The frame profile's time-of-impact section counts only the steps that ran the pass: Box2D keeps
// the last figure it took, and a pile left alone after a throw went on reporting it.
TEST_F(PhysicsTest, TheSweepIsProfiledOnlyInStepsThatSweep) {
  box("ground", {0, -0.5f}, {40, 1}, false);
  GameObject& fast = box("fast", {0, 30}, {0.2f, 0.2f});
  fast.getComponent<Rigidbody2D>()->setVelocity({0, -60});
  steps(1);
  ASSERT_TRUE(physics().box2d().GetContinuousPhysics());
  // The fall takes about 25 steps and the rest is for settling. The limit of 120 ends the loop
  // even if the sweep never stops, and the next line then fails.
  for (int i = 0; i < 120 && physics().box2d().GetContinuousPhysics(); ++i) steps(1);
  ASSERT_FALSE(physics().box2d().GetContinuousPhysics()) << "the sweep ends once the body rests";
  // Drops the figures gathered during the fall, so the means cover only the 30 quiet steps that
  // follow.
  engine().profile().reset();
  steps(30);
  EXPECT_EQ(engine().profile().meanMs("box2d.solveTOI"), 0.0);
  // Shows that the profile was recording, so the zero above means no sweep and not an empty
  // profile.
  EXPECT_GT(engine().profile().meanMs("box2d.solve"), 0.0);
}

}  // namespace
}  // namespace pz::test
