// Play conversion: the build becomes separate bodies carried into the sandbox.

#include <cmath>

#include <gtest/gtest.h>

#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/editor/CustomObjectManager.h"
#include "tests/game/editor/editor_fixture.h"

namespace pz::test {
namespace {

using game::CustomObjectManager;

/// Presses the play button and runs the frame that loads the sandbox plus a few more.
std::vector<GameObject*> play(EditorWorld& w, int framesAfter = 3) {
  // The list is taken before the scene changes, so the returned pointers name the very shapes the
  // build held in the editor. Callers index it in placing order.
  std::vector<GameObject*> shapes = w.placed();
  w.editor().PlayGame();
  w.frames(1 + framesAfter);
  // An ASSERT needs a function returning void, so a failed load is merely recorded here and the
  // caller still runs.
  EXPECT_EQ(w.scene().path(), "Worlds/Default");
  return shapes;
}

// All four settings must hold at once; a body that can move but lacks interpolation or continuous
// detection counts as not free.
bool isFreeBody(const Rigidbody2D& body) {
  return !body.isKinematic() && body.constraints() == RigidbodyConstraints2D::None &&
         body.interpolation() == RigidbodyInterpolation2D::Interpolate &&
         body.collisionDetectionMode() == CollisionDetectionMode2D::Continuous;
}

// Kinematic alone is not enough: shapes joined in the editor are kinematic too, so the full
// constraint set is required as well.
bool isHeldFixed(const Rigidbody2D& body) {
  return body.isKinematic() && body.constraints() == RigidbodyConstraints2D::FreezeAll;
}

TEST(EditorPlay, AMovingBuildBecomesFallingBodiesInTheSandbox) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  // The input fields take text, and a shape copies their values when it is placed, so both are
  // filled before the first click.
  w.set(ed.gravity.get(), "0.5");
  w.set(ed.mass.get(), "5");
  w.click({-2, 2});
  // Going by its effect, this toggle freezes shapes placed from now on; whether a shape collides
  // is governed by collidableTrue. The first shape stays loose and the second becomes frozen.
  w.set(ed.collidable.get(), true);
  w.click({2, 2});
  GameObject* holder = ed.parent.get();
  const auto shapes = play(w, 30);
  ASSERT_EQ(shapes.size(), 2u);
  GameObject* loose = shapes[0];
  GameObject* frozen = shapes[1];
  for (GameObject* shape : shapes) {
    EXPECT_EQ(shape->transform().parent(), nullptr);
    EXPECT_TRUE(shape->compareTag("editor"));
    EXPECT_NE(shape->getComponent<PolygonCollider2D>(), nullptr);
  }
  const auto* body = loose->getComponent<Rigidbody2D>();
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(isFreeBody(*body));
  EXPECT_EQ(body->gravityScale(), 0.5f);
  EXPECT_EQ(body->mass(), 5.0f);
  // It was placed at y 2, so passing 1.9 means a real drop of more than 0.1 rather than solver
  // jitter.
  EXPECT_LT(loose->transform().position().y, 1.9f) << "it falls";
  ASSERT_NE(frozen->getComponent<Rigidbody2D>(), nullptr);
  EXPECT_TRUE(isHeldFixed(*frozen->getComponent<Rigidbody2D>()));
  EXPECT_NEAR(frozen->transform().position().y, 2, 1e-4f) << "the frozen shape stays";
  // The holder stays behind as an empty body without a collider.
  ASSERT_NE(holder, nullptr);
  // The shapes were detached to the scene root, which is why their parent is null above and the
  // holder has no children left.
  EXPECT_TRUE(holder->transform().children().empty());
  EXPECT_NE(holder->getComponent<Rigidbody2D>(), nullptr);
  EXPECT_EQ(holder->getComponent<PolygonCollider2D>(), nullptr);
}

TEST(EditorPlay, WeldedShapesFallTogether) {
  EditorWorld w;
  w.click({-1, 2});
  // The gap from x -1 to 0.2 is 1.2, the distance the weld has to keep until the end.
  w.click({0.2f, 2});
  w.pointAt({-1, 2});
  w.press(Key::W);
  w.pointAt({0.2f, 2});
  // The first W remembers the shape under the pointer and the second completes the weld, so the
  // joint sits on shapes[0] and names the body of shapes[1].
  w.press(Key::W);
  const auto shapes = play(w, 40);
  ASSERT_EQ(shapes.size(), 2u);
  // Welding gives the shapes kinematic bodies in the editor; play has to release them or the pair
  // would hang in the air.
  for (GameObject* shape : shapes) EXPECT_TRUE(isFreeBody(*shape->getComponent<Rigidbody2D>()));
  auto* joint = shapes[0]->getComponent<FixedJoint2D>();
  ASSERT_NE(joint, nullptr);
  EXPECT_EQ(joint->connectedBody(), shapes[1]->getComponent<Rigidbody2D>());
  const Vec3 a = shapes[0]->transform().position(), b = shapes[1]->transform().position();
  EXPECT_LT(a.y, 1.5f);
  // Distance is compared instead of positions because the pair may turn while falling. The 0.02
  // leaves room for slack in the joint.
  EXPECT_NEAR((b - a).length(), 1.2f, 0.02f) << "the weld holds them at their distance";
}

// The toggle is set before both clicks. In contrast to a moving build, whose emptied holder gains
// a body, the holder here must have none.
TEST(EditorPlay, AStaticBuildStaysFixedAndItsHolderGetsNoBody) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.set(ed.staticToggle.get(), true);
  w.click({-2, 2});
  w.click({2, 2});
  GameObject* holder = ed.parent.get();
  const auto shapes = play(w, 30);
  for (GameObject* shape : shapes) {
    ASSERT_NE(shape->getComponent<Rigidbody2D>(), nullptr);
    EXPECT_TRUE(isHeldFixed(*shape->getComponent<Rigidbody2D>()));
    EXPECT_NEAR(shape->transform().position().y, 2, 1e-4f);
  }
  EXPECT_EQ(holder->getComponent<Rigidbody2D>(), nullptr);
}

// In the editor such a shape still carries its collider; the conversion to play is what drops it,
// while the body and layer 10 remain.
TEST(EditorPlay, AShapeThatDoesNotCollideHasNoColliderInPlay) {
  EditorWorld w;
  w.set(w.editor().collidableTrue.get(), false);
  w.click({0, 2});
  const auto shapes = play(w);
  ASSERT_EQ(shapes.size(), 1u);
  EXPECT_EQ(shapes[0]->layer(), 10);
  EXPECT_EQ(shapes[0]->getComponent<PolygonCollider2D>(), nullptr);
  EXPECT_NE(shapes[0]->getComponent<Rigidbody2D>(), nullptr);
}

// A typed zero has to count as a number, not as an empty field. Sixty frames after the load give
// even a weak pull time to show against the 0.001 tolerance.
TEST(EditorPlay, NoGravityKeepsAShapeWhereItWas) {
  EditorWorld w;
  CustomObjectManager& ed = w.editor();
  w.set(ed.gravity.get(), "0");
  w.set(ed.mass.get(), "5");
  w.click({1, 3});
  const auto shapes = play(w, 60);
  ASSERT_EQ(shapes.size(), 1u);
  const auto* body = shapes[0]->getComponent<Rigidbody2D>();
  EXPECT_EQ(body->gravityScale(), 0);
  EXPECT_EQ(body->mass(), 5);
  EXPECT_NEAR(shapes[0]->transform().position().y, 3, 1e-3f);
}

TEST(EditorPlay, TheBuildSurvivesLaterLoadsUntilTheMenuClearsIt) {
  EditorWorld w;
  w.click({0, 2});
  const auto shapes = play(w);
  ASSERT_EQ(shapes.size(), 1u);
  // A Ref turns false once its object is removed, so it can be tested after the menu load, when a
  // raw pointer might dangle.
  const Ref<GameObject> shape(shapes[0]);
  w.engine().loadScene("Worlds/Default");
  w.frames(2);
  EXPECT_TRUE(shape) << "a reload of the sandbox keeps it";
  w.engine().loadScene("Worlds/Menu");
  w.frames(3);
  EXPECT_FALSE(shape) << "the menu removes \"editor\" objects";
}

TEST(EditorPlay, RepeatedVisitsLeaveNothingBehindInTheMenu) {
  EditorWorld w;
  // Calling this leaves the current scene for the menu, and the three frames let the load and the
  // removals finish before counting.
  const auto objectsInMenu = [&w] {
    w.engine().loadScene("Worlds/Menu");
    w.frames(3);
    return w.scene().objects().size();
  };
  const auto visitAndPlay = [&w] {
    w.engine().loadScene("Worlds/CustomItems");
    w.frames(2);
    w.click({0, 2});
    play(w);
  };
  // The baseline is counted before anything is built, so every later menu visit must come back to
  // exactly this number.
  const std::size_t before = objectsInMenu();
  for (int visit = 1; visit <= 2; ++visit) {
    visitAndPlay();
    // This has to be checked before the next line, whose call to objectsInMenu leaves the sandbox
    // and clears the holder.
    EXPECT_NE(w.scene().find("Build"), nullptr) << "the emptied holder comes along into the sandbox";
    EXPECT_EQ(objectsInMenu(), before) << "after visit " << visit;
    EXPECT_EQ(w.scene().find("Build"), nullptr) << "after visit " << visit;
  }
}

}  // namespace
}  // namespace pz::test
