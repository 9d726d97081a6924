// Contact explosives (frog, nuke, anti-voxel bomb) and the eraser they can leave behind.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

// The two shelves share name, size and place and differ only in layer, so the outcome must come
// from the layer and not from the name.
TEST(ContactExplosives, FrogBurstsOnBodiesButNotOnTheGroundOrLayer8) {
  struct Case {
    const char* what;
    bool explodes;
  };
  for (const Case c : {Case{"the ground", false}, Case{"a layer-8 shelf", false}, Case{"a crate", true},
                       Case{"a shelf on another layer", true}}) {
    SandboxWorld w;
    const float top = w.groundTop();
    const std::string what = c.what;
    if (what == "a layer-8 shelf") w.slab({0, top + 1}, "shelf", 8);
    if (what == "a shelf on another layer") w.slab({0, top + 1}, "shelf", 0);
    if (what == "a crate") w.crate({0, top + 1}, 50, "Box");
    // Dropped from 1.5 above the centre of the shelf or crate, so in each case the frog falls onto
    // it. Without one it falls on to the ground.
    GameObject& frog = w.spawn("Frog", {0, top + 2.5f});
    Ref<GameObject> frogRef(&frog);
    w.seconds(2);
    EXPECT_EQ(static_cast<bool>(frogRef), !c.explodes) << c.what;
    // Exactly one burst is expected, even if the frog touches its target at several points.
    EXPECT_EQ(w.count("FrogBoom(Clone)"), c.explodes ? 1 : 0) << c.what;
  }
}

TEST(ContactExplosives, NukeAndAntivoxBombGoOffOnTheGroundAtOnce) {
  struct Case {
    const char* item;
    const char* leaves;
  };
  for (const Case c : {Case{"Nuke", "NukeExplosion(Clone)"}, Case{"AntivoxBomb", "Eraser(Clone)"}}) {
    SandboxWorld w;
    GameObject& bomb = w.spawn(c.item, {0, w.groundTop() + 0.6f});
    Ref<GameObject> bombRef(&bomb);
    bool wentOff = false;
    // Looks after each frame, up to 90 of them, and stops when the bomb is gone, so that what it
    // left behind is read before it has had time to move far.
    for (int frame = 0; frame < 90 && !wentOff; ++frame) {
      w.frames(1);
      wentOff = !bombRef;
    }
    ASSERT_TRUE(wentOff) << c.item;
    GameObject* left = w.scene().find(c.leaves);
    ASSERT_NE(left, nullptr) << c.item;
    EXPECT_LT(left->transform().position().y, w.groundTop() + 0.7f) << "where the bomb touched down";
  }
}

// The box stands three units to the side, out of the nuke's way. Moving more than half a unit
// further out must therefore come from the blast and not from being hit.
TEST(ContactExplosives, NukeBlastThrowsNearbyBodies) {
  SandboxWorld w;
  GameObject& box = w.crate({3, w.groundTop() + 1}, 2, "Box");
  box.getComponent<Rigidbody2D>()->setGravityScale(1);
  w.spawn("Nuke", {0, w.groundTop() + 0.6f});
  w.seconds(1);
  EXPECT_GT(box.transform().position().x, 3.5f);
}

TEST(Eraser, RemovesWhatItTouchesSparesLayer8AndLeavesAfterEightSeconds) {
  SandboxWorld w;
  const float top = w.groundTop();
  GameObject& doll = w.spawn("Doll", {0, top + 1.5f});
  Ref<GameObject> dollRef(&doll);
  GameObject& eraser = w.spawn("Eraser", {0, top + 4});
  Ref<GameObject> eraserRef(&eraser);
  w.seconds(2);
  EXPECT_FALSE(dollRef) << "the doll it fell on is erased";
  ASSERT_TRUE(eraserRef);
  EXPECT_NE(w.scene().find("ground"), nullptr) << "the ground is scenery on layer 8";
  EXPECT_EQ(w.scene().find("ground")->layer(), 8);

  GameObject& shelf = w.slab({4, top + 0.5f}, "shelf", 8);
  Ref<GameObject> shelfRef(&shelf);
  // Brings the eraser over to the layer-8 shelf at x = 4, while the box waits at x = -4 as the
  // control that is never reached.
  eraser.getComponent<Rigidbody2D>()->movePosition({4, top + 1.2f});
  GameObject& box = w.crate({-4, top + 0.5f}, 2, "Box");
  Ref<GameObject> boxRef(&box);
  w.seconds(1);
  EXPECT_TRUE(shelfRef) << "layer 8 is left in place";
  EXPECT_TRUE(boxRef) << "not touched";

  w.seconds(4.8f);  // 7.8 s since it was spawned
  EXPECT_TRUE(eraserRef);
  // This brings the total to 8.2 s. Together with the check at 7.8 s it puts the removal within
  // 0.4 s around the eight-second mark.
  w.seconds(0.4f);
  EXPECT_FALSE(eraserRef) << "gone 8 seconds after it was spawned";
}

}  // namespace
}  // namespace pz::test
