// The touch time toggles and the performance mode in the real sandbox.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "engine/render/post_processing.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_system.h"
#include "game/boot/fpsModeWorker.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "game/sandbox/TimeIndicator.h"
#include "game/sandbox/TimeToggles.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::TimeToggles;
using game::ValueHolder;

// Throws instead of returning null, so a scene without the toggles ends the test with a clear
// message.
TimeToggles& toggles(SandboxWorld& s) {
  GameObject* obj = s.scene().find("Canvas/TimeControls");
  if (!obj || !obj->getComponent<TimeToggles>()) throw std::runtime_error("no TimeToggles");
  return *obj->getComponent<TimeToggles>();
}

TEST(TimeToggles, OnADesktopTheTogglesStayHiddenAndTheKeysHintsStay) {
  SandboxWorld s;
  s.frames(1);
  TimeToggles& t = toggles(s);
  EXPECT_FALSE(t.stop->gameObject().activeInHierarchy());
  EXPECT_FALSE(t.slow->gameObject().activeInHierarchy());
  EXPECT_NE(t.letterTextChange->text, t.newText);
  // The hidden toggle is switched on from code, which no desktop player could do, to show that its
  // state is ignored there and the time scale stays at 1.
  t.stop->setIsOn(true);
  s.frames(1);
  EXPECT_EQ(s.engine().clock().timeScale, 1) << "no effect on desktops";
}

// A touch has one pointer: a second finger does nothing, and copies come from the spawn tool, so
// the touch hint of every scene with the time toggles promises only that.
TEST(TimeToggles, TheTouchHintPromisesOnlyWhatATouchDoes) {
  for (const char* path : {"Worlds/Default", "Worlds/Points", "Worlds/Tutorial", "Worlds/Tutorial Andoid"}) {
    SCOPED_TRACE(path);
    TestEngine t({.device = DeviceType::Handheld});
    t.loadScene(path);
    GameObject* controls = t->scene().find("Canvas/TimeControls");
    ASSERT_NE(controls, nullptr);
    const TimeToggles& toggles = *controls->getComponent<TimeToggles>();
    ASSERT_TRUE(toggles.letterTextChange);
    const std::string& hint = toggles.letterTextChange->text;
    EXPECT_EQ(hint, "Tap & Slide: Current Tool \nSpawn Tool: Tap to Spawn");
    EXPECT_EQ(hint.find("finger"), std::string::npos);
  }
}

// The toggles only show on touch devices, where a button lying over one (the tutorial's Continue,
// the points mode's way back) would take the tap meant for it and hide its label.
TEST(TimeToggles, OnAPhoneNoOtherButtonLiesOverTheToggles) {
  // "Worlds/Tutorial" is the desktop one: a phone gets "Worlds/Tutorial Andoid".
  for (const char* path : {"Worlds/Default", "Worlds/Points", "Worlds/Tutorial Andoid"}) {
    SCOPED_TRACE(path);
    TestEngine t({.device = DeviceType::Handheld});
    t.loadScene(path);
    t.frames(1);
    UISystem& ui = *t->get<UISystem>();
    GameObject* controls = t->scene().find("Canvas/TimeControls");
    ASSERT_NE(controls, nullptr);
    std::vector<Rect> toggleRects;
    ASSERT_EQ(controls->getComponentsInChildren<Toggle>().size(), 2u);
    for (Toggle* toggle : controls->getComponentsInChildren<Toggle>()) {
      // A toggle must have a screen rectangle, since the result is used unchecked; its children
      // may have none and are then passed over.
      toggleRects.push_back(*ui.screenRectOf(toggle->gameObject()));
      for (GameObject* part : toggle->gameObject().transform().children())
        if (auto r = ui.screenRectOf(*part)) toggleRects.push_back(*r);  // its picture and its label
    }
    for (auto& obj : t->scene().objects()) {
      if (!obj->getComponent<Button>() && !obj->getComponent<Toggle>()) continue;
      // The toggles are themselves among the scene's objects. Without this skip each would be
      // found to overlap itself.
      if (obj->getComponentInParent<TimeToggles>()) continue;
      const auto r = ui.screenRectOf(*obj);
      if (!r) continue;
      for (const Rect& toggle : toggleRects) {
        // Rectangles that merely share an edge are allowed. If one ends at x = 100 and the other
        // starts there, the intersection has width 0 and does not count.
        const Rect c = toggle.intersect(*r);
        EXPECT_FALSE(c.w > 0 && c.h > 0) << obj->name();
      }
    }
  }
}

TEST(TimeToggles, EachToggleShowsItsOwnPictureNotABlankSquare) {
  SandboxWorld s("", DeviceType::Handheld);
  s.frames(1);
  TimeToggles& t = toggles(s);
  // Goes through the child named Icon, because the picture is drawn by that child and not by the
  // toggle object itself.
  const std::string stop = t.stop->gameObject().transform().find("Icon")->getComponent<Image>()->sprite->name;
  const std::string slow = t.slow->gameObject().transform().find("Icon")->getComponent<Image>()->sprite->name;
  EXPECT_EQ(stop, "icon_stop");
  EXPECT_EQ(slow, "icon_slow");
}

TEST(TimeToggles, OnAPhoneTheTogglesSetTheTimeScaleAndStopWins) {
  SandboxWorld s("", DeviceType::Handheld);
  // Chosen by the test, so that the 0.5 expected once slow is on can be traced to this setting.
  ValueHolder::timeToSlow = 0.5f;
  s.frames(1);
  TimeToggles& t = toggles(s);
  Clock& clock = s.engine().clock();
  EXPECT_TRUE(t.stop->gameObject().activeInHierarchy());
  EXPECT_TRUE(t.slow->gameObject().activeInHierarchy());
  EXPECT_EQ(t.letterTextChange->text, "Tap & Slide: Current Tool \nSpawn Tool: Tap to Spawn") << "on two lines";
  ASSERT_FALSE(t.letterTexts.empty());
  // The list may hold empty entries, and it may hold the changed text itself, which gets the touch
  // hint and is not cleared. Both are skipped.
  for (const auto& hint : t.letterTexts)
    if (hint && hint.get() != t.letterTextChange.get()) {
      EXPECT_EQ(hint->text, "") << "the keyboard hints are cleared";
    }

  clock.timeScale = 2;  // a clock item doubling time
  s.frames(1);
  EXPECT_EQ(clock.timeScale, 1) << "neither toggle on: normal time every frame";

  // From here on the steps build on each other: each one starts from the toggle states the one
  // before has left.
  t.slow->setIsOn(true);
  s.frames(1);
  EXPECT_FLOAT_EQ(clock.timeScale, 0.5f);

  t.stop->setIsOn(true);  // with slow on: stop switches slow off and stops time
  s.frames(1);
  // Slow is really switched off, not just outvoted, so the player sees one toggle lit at a time.
  EXPECT_FALSE(t.slow->isOn);
  EXPECT_FLOAT_EQ(clock.timeScale, TimeToggles::kStoppedScale);

  t.slow->setIsOn(true);  // with stop on, slow does not last
  s.frames(1);
  // The order of the taps does not matter: slow on top of stop gives the same state as stop on top
  // of slow.
  EXPECT_TRUE(t.stop->isOn);
  EXPECT_FALSE(t.slow->isOn);
  EXPECT_FLOAT_EQ(clock.timeScale, TimeToggles::kStoppedScale);

  // Slow was dropped while stop was on, so releasing stop goes back to 1 and not to 0.5.
  t.stop->setIsOn(false);
  s.frames(1);
  EXPECT_EQ(clock.timeScale, 1);
}

GameObject& camera(SandboxWorld& s) { return *s.scene().find("Main Camera"); }

// The object must have a Rigidbody2D, as the component is used without a check.
CollisionDetectionMode2D modeOf(GameObject& obj) { return obj.getComponent<Rigidbody2D>()->collisionDetectionMode(); }

/// The sandbox with the Crate template and one placed, inactive crate set to continuous detection,
/// then loaded again with the performance mode as given.
struct ReloadedSandbox {
  SandboxWorld s;
  GameObject* crateTemplate = nullptr;
  explicit ReloadedSandbox(bool fpsMode) {
    // The template belongs to the engine's content and not to the scene, so this pointer is still
    // used after the reload below.
    crateTemplate = s.engine().content().getTemplate("Crate");
    // Starts from continuous, so a body found discrete later must have been switched by the
    // performance mode.
    crateTemplate->getComponent<Rigidbody2D>()->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    // Set before the load, so the mode is already in place when the scene starts again.
    ValueHolder::fpsMode = fpsMode;
    s.engine().loadScene("Worlds/Default");
    s.frames(2);
  }
};

TEST(PerformanceMode, OffTheSceneKeepsItsEffectsAndBodiesTheirDetection) {
  ReloadedSandbox r(false);
  EXPECT_NE(camera(r.s).getComponent<PostProcessing>(), nullptr);
  EXPECT_EQ(modeOf(*r.crateTemplate), CollisionDetectionMode2D::Continuous);
  // A new crate takes its detection mode from the template, so this also shows that the template
  // was left alone.
  EXPECT_EQ(modeOf(r.s.crate({0, 2})), CollisionDetectionMode2D::Continuous);
}

TEST(PerformanceMode, OnItStripsTheEffectsAndMakesEveryBodyDiscrete) {
  ReloadedSandbox r(true);
  EXPECT_EQ(camera(r.s).getComponent<PostProcessing>(), nullptr);
  EXPECT_EQ(modeOf(*r.crateTemplate), CollisionDetectionMode2D::Discrete) << "templates too";
  EXPECT_EQ(modeOf(r.s.crate({0, 2})), CollisionDetectionMode2D::Discrete) << "so later copies are discrete";
  ASSERT_NE(r.s.items().spawnCurrent({0, 3, 0}, Quat::identity()), nullptr);  // and catalogue copies
  // Runs after both spawns, so it covers the scene's own bodies, the crate and the copy from the
  // catalogue.
  for (auto& obj : r.s.scene().objects()) {
    if (auto* body = obj->getComponent<Rigidbody2D>()) {
      EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode2D::Discrete) << obj->name();
    }
  }
}

TEST(PerformanceMode, AnInactiveBodyIsSwitchedAndStaysSoWhenActivated) {
  SandboxWorld s;
  GameObject& sleeper = s.crate({0, 2}, 2, "Sleeper");
  // Made continuous first, or the final check could pass without the worker having done anything.
  sleeper.getComponent<Rigidbody2D>()->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  sleeper.setActive(false);
  auto* worker = camera(s).getComponent<game::fpsModeWorker>();
  ASSERT_NE(worker, nullptr);
  // Called directly while the crate is inactive, so a search limited to active objects would miss
  // it. The crate is activated only afterwards, to show that the new mode is not lost on the way.
  worker->FindAll();
  sleeper.setActive(true);
  s.frames(2);
  EXPECT_EQ(modeOf(sleeper), CollisionDetectionMode2D::Discrete);
}

}  // namespace
}  // namespace pz::test

namespace pz::test {
namespace {

using game::TimeIndicator;

TEST(TimeIndicator, SaysEveryPaceInWords) {
  // Values close to a limit count as the limit: 1.0004 is the normal pace and gives no words, and
  // 0.0000001 is stopped. Factors are written without trailing zeros, so 2 gives ×2 while 0.25
  // keeps both decimals.
  const std::pair<float, const char*> cases[] = {
      {1, ""},
      {1.0004f, ""},
      {0.0000001f, "Stopped"},
      {0, "Stopped"},
      {0.3f, "Slow \u00d70.3"},
      {0.25f, "Slow \u00d70.25"},
      {0.5f, "Slow \u00d70.5"},
      {2, "Fast \u00d72"},
      {1.5f, "Fast \u00d71.5"},
      {4, "Fast \u00d74"},
  };
  for (auto [scale, words] : cases) EXPECT_EQ(TimeIndicator::describe(scale), words) << scale;
}

/// The indicator's badge and edge in the scene at path.
struct Indicator {
  // Looks the component up once and keeps the pointer, so it has to be built after the scene under
  // test is loaded.
  explicit Indicator(SandboxWorld& world) : s(world) {
    GameObject* obj = world.scene().find("TimeState");
    if (!obj || !obj->getComponent<TimeIndicator>()) throw std::runtime_error("no TimeIndicator");
    ind = obj->getComponent<TimeIndicator>();
  }
  // Badge and edge must agree. With the badge on and the edge off, neither this nor hidden() is
  // true, so a half-shown indicator fails either check.
  bool shown() const { return ind->badge->activeSelf() && ind->edge->gameObject().activeSelf(); }
  bool hidden() const { return !ind->badge->activeSelf() && !ind->edge->gameObject().activeSelf(); }
  std::string words() const { return ind->label->text; }
  SandboxWorld& s;
  TimeIndicator* ind;
};

TEST(TimeIndicator, TheTimeKeysShowAndHideItInTheSandbox) {
  // Space is held from frame 4 to 8 and RightAlt from 12 to 16. The checks fall one frame after
  // each change, at 5, 9, 13 and 17, so the indicator has had a frame to follow.
  SandboxWorld s("4 key down Space\n8 key up Space\n12 key down RightAlt\n16 key up RightAlt\n");
  Indicator ind(s);
  s.runTo(3);
  EXPECT_TRUE(ind.hidden()) << "nothing at the normal pace";
  s.runTo(5);
  EXPECT_TRUE(ind.shown());
  EXPECT_EQ(ind.words(), "Stopped");
  EXPECT_EQ(ind.ind->edge->color, ind.ind->stoppedColor);
  s.runTo(9);
  EXPECT_TRUE(ind.hidden());
  s.runTo(13);
  EXPECT_TRUE(ind.shown());
  EXPECT_EQ(ind.words(), "Slow \u00d70.3");
  EXPECT_EQ(ind.ind->edge->color, ind.ind->slowColor);
  s.runTo(17);
  EXPECT_TRUE(ind.hidden());
  // No key is involved here, so the words must come from the clock's scale and not from the input.
  // On a phone the toggles would set the scale back to 1 in the next frame.
  s.engine().clock().timeScale = 2;  // a faster pace, whoever set it
  s.frames(1);
  EXPECT_EQ(ind.words(), "Fast \u00d72");
  EXPECT_EQ(ind.ind->edge->color, ind.ind->fastColor);
}

TEST(TimeIndicator, OnAPhoneTheTogglesShowIt) {
  SandboxWorld s("", DeviceType::Handheld);
  s.frames(1);
  Indicator ind(s);
  // Only the toggle is touched; the words can change only if it sets the clock and the indicator
  // follows within that one frame.
  toggles(s).stop->setIsOn(true);
  s.frames(1);
  EXPECT_EQ(ind.words(), "Stopped");
  toggles(s).stop->setIsOn(false);
  s.frames(1);
  EXPECT_TRUE(ind.hidden());
}

TEST(TimeIndicator, EveryTimedSceneHasOneThatCoversNoControl) {
  // Each scene is paired with controls that have to stay uncovered. A scene that gains a control
  // near the badge needs it added here to be checked.
  const std::pair<const char*, std::vector<const char*>> scenes[] = {
      {"Worlds/Default", {"Canvas/Menu", "Canvas/buttonRight", "Canvas/ToolBar/Tab"}},
      {"Worlds/Points", {"Canvas/Time", "Canvas/Score", "Canvas/buttonRight"}},
      {"Worlds/Tutorial", {"Canvas/Skip", "Canvas/Dialogue", "Canvas/buttonRight"}},
      {"Worlds/RagdollChamber", {"Canvas/Title", "Canvas/ItemPicker/buttonLeft", "Canvas/ChamberPicker/buttonRight"}},
  };
  for (const auto& [path, controls] : scenes) {
    SCOPED_TRACE(path);
    SandboxWorld s;
    s.engine().loadScene(path);
    s.frames(2);
    Indicator ind(s);
    // Time is stopped through the clock, which works in each of these scenes without keys or
    // toggles and brings the badge up to be measured.
    s.engine().clock().timeScale = TimeToggles::kStoppedScale;
    s.frames(1);
    ASSERT_TRUE(ind.shown());
    UISystem& ui = *s.engine().get<UISystem>();
    // Only the badge is measured. The edge is left out of the overlap check.
    const Rect badge = *ui.screenRectOf(*ind.ind->badge);
    for (const char* control : controls) {
      GameObject* obj = s.scene().find(control);
      // A control that was renamed or removed fails here instead of silently dropping out of the
      // check.
      ASSERT_NE(obj, nullptr) << control;
      const Rect c = badge.intersect(*ui.screenRectOf(*obj));
      EXPECT_FALSE(c.w > 0 && c.h > 0) << control;
    }
  }
}

}  // namespace
}  // namespace pz::test
