// The controller players' cursors in the real sandbox scene, driven through the named controls.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/image.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "game/power/WorldFiles.h"
#include "game/players/Player2.h"
#include "game/players/Player3.h"
#include "game/players/Player4.h"
#include "game/progress/achManager.h"
#include "game/progress/achUnlockUI.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::Player2;
using game::ValueHolder;

/// The sandbox with player 2 at hand; the stick is let go again after each use.
struct Players : SandboxWorld {
  // Pushes named sticks and buttons into a loaded sandbox and checks what player 2's cursor does
  // with them: join, move, pick, spawn, mirror, grab, delete and activate. Players 3 and 4 appear
  // just for the achievement that the joining players share. Buttons are ignored until the stick
  // has moved, so most tests call join first, then place the cursor directly and run frames for
  // the input to be seen. Bodies to be grabbed or activated are made weightless so that they stay
  // where the cursor is put.
  Player2& p2 = component<Player2>();
  Transform& cursor = p2.transform();
  game::ItemManager& items = component<game::ItemManager>();

  game::achManager& holder() { return *object("ValueHolder").getComponent<game::achManager>(); }
  // The sprite shows which achievement last popped up. Tests set it to null, so that a sprite
  // there afterwards means a new pop-up.
  Image* popUpImage() { return object("CanvasAch").getComponent<game::achUnlockUI>()->image.get(); }
  /// Joins player 2 with a short push of the stick and lets the stick settle at rest.
  void join() {
    stick("Horizontal Controller", 1);
    frames(1);
    stick("Horizontal Controller", 0);
    // The stick's value is smoothed and falls back gradually; without this wait the cursor would
    // still drift after a test has placed it.
    frames(20);
    ASSERT_TRUE(p2.Joined);
  }
  /// Puts the joined cursor at a world point.
  void moveCursorTo(Vec2 p) { cursor.setPosition({p.x, p.y, 0}); }
  // Down and up get a frame each, so a following tap counts as a new press.
  void tap(const std::string& name) {
    button(name, true);
    frames(1);
    button(name, false);
    frames(1);
  }
  /// A crate floating at p.
  GameObject& crate(Vec2 p, const std::string& name = "Box") {
    GameObject& c = spawn("Crate", p);
    // Grabbing looks at the name: a body called Item is treated differently, so the default is a
    // neutral one.
    c.setName(name);
    weightless(c);
    return c;
  }
};

TEST(ControllerPlayers, AnUntouchedControllerLeavesItsCursorAloneWhateverItsButtons) {
  Players w;
  const Vec3 placed = w.cursor.position();
  const int spawned = w.items.itemsSpawned;
  for (const char* b :
       {"(A) Controller", "(B) Controller", "(X) Controller", "(Y) Controller", "Left Bumper", "Right Bumper"})
    w.tap(b);
  w.stick("DPad H", 1);
  // Half a second is longer than the fifth of a second between D-pad steps, so a cursor that
  // listened would have changed the entry.
  w.frames(30);
  EXPECT_FALSE(w.p2.Joined);
  EXPECT_EQ(w.cursor.position(), placed);
  EXPECT_EQ(w.items.itemsSpawned, spawned);
  EXPECT_EQ(w.items.currentItemID, 0);
  EXPECT_FALSE(ValueHolder::flipped);
  EXPECT_FALSE(w.holder().ach_better_with_friends);
}

TEST(ControllerPlayers, TheFirstStickMovementJoinsAtTheOriginAndAlreadyMoves) {
  Players w;
  w.stick("Vertical Controller", -1);
  w.frames(1);
  EXPECT_TRUE(w.p2.Joined);
  const Vec3 at = w.cursor.position();
  EXPECT_FLOAT_EQ(at.x, 0);
  EXPECT_LT(at.y, 0) << "moved down in the joining frame";
  // At full deflection one frame is worth 5 / 60 = 0.083 units; the smoothed stick has not got
  // there yet, so the first move is shorter.
  EXPECT_GT(at.y, -5.0f / 60);
}

TEST(ControllerPlayers, TwoPlayersJoiningBringOnePopUp) {
  Players w;
  ASSERT_NE(w.popUpImage(), nullptr);
  w.join();
  EXPECT_TRUE(w.holder().ach_better_with_friends);
  EXPECT_EQ(w.popUpImage()->sprite, w.p2.AchIcon);
  ASSERT_NE(w.p2.AchIcon, nullptr);
  // Cleared after the first pop-up, so a second one would show as a sprite set again.
  w.popUpImage()->sprite = nullptr;
  // The numbers in the control names run one behind the players: this stick is player 3's, and the
  // one ending in 3 is player 4's.
  w.stick("Horizontal Controller 2", 1);
  w.frames(1);
  EXPECT_TRUE(w.component<game::Player3>().Joined);
  EXPECT_EQ(w.popUpImage()->sprite, nullptr);
}

TEST(ControllerPlayers, AnAchievementAlreadyEarnedBringsNoPopUp) {
  Players w;
  // Marked as earned before anyone joins; the join itself must still work.
  w.holder().ach_better_with_friends = true;
  w.popUpImage()->sprite = nullptr;
  w.stick("Horizontal Controller 3", 1);
  w.frames(1);
  EXPECT_TRUE(w.component<game::Player4>().Joined);
  EXPECT_EQ(w.popUpImage()->sprite, nullptr);
}

TEST(ControllerPlayers, FullDeflectionMovesFiveUnitsASecondOfGameTime) {
  struct Case {
    float timeScale, unitsPerSecond;
  } cases[] = {{1, 5}, {0.3f, 1.5f}, {0.0000001f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeScale);
    // A new world per case, so that the changed time scale and the cursor's place do not carry
    // over.
    Players w;
    w.stick("Horizontal Controller", 1);
    w.frames(30);  // smoothing has reached full deflection
    w.engine().clock().timeScale = c.timeScale;
    const float x0 = w.cursor.position().x;
    // Always 60 frames, whatever the scale: at 0.3 they hold 0.3 s of game time, so the cursor
    // moves 5 x 0.3 = 1.5 units.
    w.frames(60);
    EXPECT_NEAR(w.cursor.position().x - x0, c.unitsPerSecond, 0.02f);
  }
}

TEST(ControllerPlayers, HoldingTheDPadStepsOneEntryEveryFifthOfASecond) {
  Players w;
  w.join();
  const int start = w.items.currentItemID;
  w.stick("DPad H", 1);
  // 60 frames are one second, or five steps of 0.2 s. The 12 frames the other way are 0.2 s and
  // take one step back, which leaves start + 4.
  w.frames(60);
  w.stick("DPad H", 0);
  w.frames(1);
  EXPECT_EQ(w.items.currentItemID, start + 5);
  w.stick("DPad H", -1);
  w.frames(12);
  w.stick("DPad H", 0);
  w.frames(1);
  EXPECT_EQ(w.items.currentItemID, start + 4);
}

TEST(ControllerPlayers, SpawnPutsTheCurrentEntryAtTheCursorMirroredWhenFlipped) {
  Players w;
  w.join();
  w.items.currentItemID = 14;  // "crate"
  w.moveCursorTo({2, 3});
  // Set directly, so the test depends on the spawn alone and not on the mirror button.
  ValueHolder::flipped = true;
  const int spawned = w.items.itemsSpawned;
  w.tap("(B) Controller");
  GameObject* copy = w.scene().find(w.items.Items[14].itemName);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(w.items.itemsSpawned, spawned + 1);
  // A negative x scale is how the mirrored copy shows.
  EXPECT_LT(copy->transform().localScale().x, 0);
  EXPECT_NEAR(copy->transform().position().x, 2, 0.05f);
  // The flag is static and would otherwise still be set after this test.
  ValueHolder::flipped = false;
}

TEST(ControllerPlayers, MirrorAndRandomLeaveTheTutorialFlagsAlone) {
  Players w;
  w.join();
  w.tap("(X) Controller");
  EXPECT_TRUE(ValueHolder::flipped);
  // hasFlipped and hasRandomed are what tutorial step 12 waits for; the controller changes the
  // mirroring and the entry without setting them.
  EXPECT_FALSE(ValueHolder::hasFlipped);
  w.tap("(X) Controller");
  EXPECT_FALSE(ValueHolder::flipped);
  const int count = static_cast<int>(w.items.Items.size());
  for (int i = 0; i < 30; ++i) {
    w.tap("(Y) Controller");
    EXPECT_GE(w.items.currentItemID, 0);
    // The draw stops one short of the last index: with 50 entries it would give 0 to 48.
    EXPECT_LE(w.items.currentItemID, count - 2);
  }
  EXPECT_FALSE(ValueHolder::hasRandomed);
}

// While a panel covers the world (here the list of saved worlds) the sticks move no cursor.
TEST(ControllerPlayers, AnOpenWorldPanelHoldsTheCursorStill) {
  Players w;
  w.join();
  w.component<game::WorldFiles>().LoadWorld();
  w.frames(1);
  ASSERT_TRUE(game::WorldFiles::listOpen(w.engine()));
  const float x0 = w.cursor.position().x;
  w.stick("Horizontal Controller", 1);
  // With no panel open, this push would carry the cursor some two units, so an unchanged x is a
  // clear result.
  w.frames(30);
  EXPECT_EQ(w.cursor.position().x, x0);
}

TEST(ControllerPlayers, GrabDragsTheBodyWithALineAndReleaseLetsGo) {
  Players w;
  w.join();
  GameObject& box = w.crate({1, 2});
  // The new crate gets a frame in the world before the cursor tries to grab it.
  w.frames(1);
  w.moveCursorTo({1, 2});
  w.button("(A) Controller", true);
  w.frames(1);
  EXPECT_TRUE(w.p2.dragging);
  EXPECT_EQ(w.p2.hitGB.get(), &box);
  ASSERT_TRUE(w.p2.line);
  EXPECT_TRUE(w.p2.line->enabled());
  w.stick("Horizontal Controller", 1);
  w.frames(40);
  w.stick("Horizontal Controller", 0);
  // The body trails the cursor while it moves; these frames let it catch up before the two are
  // compared.
  w.frames(5);
  EXPECT_NEAR(box.transform().position().x, w.cursor.position().x, 0.1f);
  EXPECT_GT(box.transform().position().x, 2);
  ASSERT_EQ(w.p2.line->positionCount(), 2);
  EXPECT_NEAR(w.p2.line->positions[0].x, w.cursor.position().x, 0.1f) << "from the cursor";
  EXPECT_NEAR(w.p2.line->positions[1].x, box.transform().position().x, 0.1f) << "to the body it holds";
  EXPECT_NEAR(w.p2.line->positions[1].y, box.transform().position().y, 0.1f);
  w.button("(A) Controller", false);
  w.frames(1);
  EXPECT_FALSE(w.p2.dragging);
  // Letting go also clears the reference to the held object, not just the flag.
  EXPECT_FALSE(w.p2.hitGB);
  EXPECT_FALSE(w.p2.line->enabled());
  EXPECT_TRUE(w.engine().log().contains("done dragging"));
  EXPECT_FALSE(w.p2.audioSource->isPlaying()) << "a slow release is silent";
}

TEST(ControllerPlayers, AFastThrowSounds) {
  struct Case {
    float gap;  // world units between cursor and body at release, in one 1/60 s frame
    bool sounds;
  } cases[] = {{5, false}, {12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    Players w;
    w.join();
    GameObject& box = w.crate({0, 2});
    w.frames(1);
    w.moveCursorTo({0, 2});
    w.button("(A) Controller", true);
    w.frames(2);
    ASSERT_TRUE(w.p2.dragging);
    w.button("(A) Controller", false);
    // Release and jump fall in the same frame, so the gap counts as the distance of one frame: 5
    // units are 300 a second and stay silent, 12 are 720 and sound.
    w.moveCursorTo({c.gap, 2});  // the body is a frame behind the cursor
    // Puts the body back by hand, so the gap is exact and does not depend on how far the drag has
    // pulled it.
    box.transform().setPosition({0, 2, 0});
    w.frames(1);
    EXPECT_EQ(w.p2.audioSource->isPlaying(), c.sounds);
  }
}

TEST(ControllerPlayers, ABodyNamedItemIsDraggedWithoutTheLineAndSceneryIsNotHeld) {
  Players w;
  w.join();
  // The name alone makes the difference: the body is held as usual, but the line stays off.
  w.crate({1, 2}, "Item");
  w.frames(1);
  w.moveCursorTo({1, 2});
  w.button("(A) Controller", true);
  w.frames(3);
  EXPECT_TRUE(w.p2.dragging);
  EXPECT_FALSE(w.p2.line->enabled());
  w.button("(A) Controller", false);
  w.frames(1);
  w.moveCursorTo({0, -6});  // the ground: a collider without a body
  w.button("(A) Controller", true);
  w.frames(2);
  EXPECT_FALSE(w.p2.dragging);
}

TEST(ControllerPlayers, DeleteTakesALimbButSparesTheUndestructable) {
  Players w;
  w.join();
  GameObject& doll = w.spawn("Doll", {3, 2});
  SandboxWorld::weightless(doll);
  w.frames(2);
  GameObject* arm = doll.transform().find("upperArmL");
  ASSERT_NE(arm, nullptr);
  w.moveCursorTo(arm->transform().position().xy());
  w.tap("Right Bumper");
  // The lookup goes through the doll, so this is the arm of this doll and not of another in the
  // scene.
  EXPECT_EQ(doll.transform().find("upperArmL"), nullptr);
  EXPECT_EQ(w.scene().find("lowerArmL"), nullptr) << "the limb goes with its children";
  EXPECT_NE(doll.transform().find("head"), nullptr);
  EXPECT_FALSE(doll.pendingRemoval());
  w.moveCursorTo({0, -6});
  // The same button over the ground must leave it standing.
  w.tap("Right Bumper");
  EXPECT_NE(w.scene().find("ground"), nullptr);
}

/// A diagnostic line that is one number, as the throw speed is written.
bool isSpeedLine(const std::string& line) {
  const std::string prefix = "[info] ";
  // True when the line starts with the prefix. "[info] 300.5" passes as a speed, while "[info]
  // done dragging" and a bare prefix do not.
  if (line.rfind(prefix, 0) != 0) return false;
  const std::string rest = line.substr(prefix.size());
  return !rest.empty() && rest.find_first_not_of("0123456789.-") == std::string::npos;
}

TEST(ControllerPlayers, AHeldBodyRemovedIsDroppedAndAnEmptyReleaseOnlySaysSo) {
  Players w;
  w.join();
  GameObject& box = w.crate({1, 2});
  w.frames(1);
  w.moveCursorTo({1, 2});
  w.button("(A) Controller", true);
  w.frames(1);
  ASSERT_TRUE(w.p2.dragging);
  // Destroyed while held: the cursor has to notice by itself, since the button stays down.
  w.scene().destroy(box);
  w.frames(2);
  EXPECT_FALSE(w.p2.dragging);
  EXPECT_FALSE(w.p2.line->enabled());
  // Drops the lines of the grab, so the checks below see just the empty release.
  w.engine().log().clearRecent();
  w.moveCursorTo({30, 30});  // nothing here to grab
  w.frames(1);
  w.button("(A) Controller", false);
  w.frames(1);
  EXPECT_TRUE(w.engine().log().contains("done dragging"));
  for (const std::string& line : w.engine().log().recent())
    EXPECT_FALSE(isSpeedLine(line)) << "no throw speed without a body: " << line;
  w.stick("Horizontal Controller", 1);
  const float x = w.cursor.position().x;
  // Shows that losing the body has not left the cursor stuck.
  w.frames(5);
  EXPECT_GT(w.cursor.position().x, x) << "the cursor goes on moving";
}

int objectsNamed(Scene& scene, const std::string& name) {
  int n = 0;
  // Objects marked for removal can still be in the list and are left out of the count.
  for (auto& o : scene.objects()) n += o->name() == name && !o->pendingRemoval();
  return n;
}

int linesWith(Engine& e, const std::string& fragment) {
  int n = 0;
  for (const std::string& line : e.log().recent()) n += line.find(fragment) != std::string::npos;
  return n;
}

TEST(ControllerPlayers, TheActivateButtonMakesTheNormalActivationOnceAndTheHeldOneEveryFrame) {
  Players w;
  w.join();
  GameObject& rifle = w.spawn("AK47", {2, 2});
  // The activation logs the object's name, so it is set to the one the checks look for.
  rifle.setName("AK47");
  SandboxWorld::weightless(rifle);
  w.frames(1);
  w.moveCursorTo({2, 2});
  w.button("Left Bumper", true);
  w.frames(1);
  EXPECT_EQ(linesWith(w.engine(), "(item name) AK47"), 1) << "the normal activation";
  // One press does both kinds of activation in its first frame: the one per press, which writes
  // the log line, and the held one, which fires.
  EXPECT_EQ(objectsNamed(w.scene(), "RifleBullet(Clone)"), 1) << "and the held one in the same frame";
  w.frames(3);
  w.button("Left Bumper", false);
  w.frames(1);
  EXPECT_EQ(linesWith(w.engine(), "(item name) AK47"), 1);
  // One bullet for the first frame and three for the frames held after it; the frame of the
  // release adds none.
  EXPECT_EQ(objectsNamed(w.scene(), "RifleBullet(Clone)"), 4);
}

TEST(ControllerPlayers, TheActivateButtonFiresAPistolOncePerPress) {
  Players w;
  w.join();
  GameObject& pistol = w.spawn("Pistol", {-2, 2});
  pistol.setName("Pistol");
  SandboxWorld::weightless(pistol);
  w.frames(1);
  w.moveCursorTo({-2, 2});
  w.button("Left Bumper", true);
  // Five frames held, and still one log line and one bullet: the pistol answers to the press and
  // not to the holding.
  w.frames(5);
  w.button("Left Bumper", false);
  w.frames(1);
  EXPECT_EQ(linesWith(w.engine(), "(item name) Pistol"), 1);
  EXPECT_EQ(objectsNamed(w.scene(), "HandgunBullet(Clone)"), 1);
}

}  // namespace
}  // namespace pz::test
