// The touch time toggles and the performance mode in the real sandbox.
#include <gtest/gtest.h>

#include "engine/physics/rigidbody_2d.h"
#include "engine/render/post_processing.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/boot/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "game/boot/fpsModeWorker.h"
#include "game/sandbox/TimeToggles.h"
#include "tests/game/sandbox/sandbox_fixture.h"

namespace pz::test {
namespace {

using game::TimeToggles;
using game::ValueHolder;

// Throws when the object or its component is missing, so a test stops with a clear message instead
// of following a null pointer.
TimeToggles& toggles(Sandbox& s) {
  GameObject* obj = s.scene().find("Canvas/TimeControls");
  if (!obj || !obj->getComponent<TimeToggles>()) throw std::runtime_error("no TimeToggles");
  return *obj->getComponent<TimeToggles>();
}

TEST(TimeToggles, OnADesktopTheTogglesStayHiddenAndTheKeysHintsStay) {
  Sandbox s;
  s.frames(1);
  TimeToggles& t = toggles(s);
  EXPECT_FALSE(t.stop->gameObject().activeInHierarchy());
  EXPECT_FALSE(t.slow->gameObject().activeInHierarchy());
  EXPECT_NE(t.letterTextChange->text, t.newText);
  // Switches the hidden toggle on from code, to show that its state is ignored on a desktop and
  // not merely out of reach.
  t.stop->setIsOn(true);
  s.frames(1);
  EXPECT_EQ(s.engine().clock().timeScale, 1) << "no effect on desktops";
}

TEST(TimeToggles, OnAPhoneTheTogglesSetTheTimeScaleAndStopWins) {
  Sandbox s("", DeviceType::Handheld);
  // Set before the first frame below; the slow toggle is expected to use this value as its time
  // scale.
  ValueHolder::timeToSlow = 0.5f;
  s.frames(1);
  TimeToggles& t = toggles(s);
  Clock& clock = s.engine().clock();
  EXPECT_TRUE(t.stop->gameObject().activeInHierarchy());
  EXPECT_TRUE(t.slow->gameObject().activeInHierarchy());
  EXPECT_EQ(t.letterTextChange->text, "Tap & Slide: Current Tool /nTwo-fingered Tap: Quick Spawn");

  // A change from elsewhere lasts only until the next frame, as the toggles write the time scale
  // again each frame.
  clock.timeScale = 2;  // a clock item doubling time
  s.frames(1);
  EXPECT_EQ(clock.timeScale, 1) << "neither toggle on: normal time every frame";

  t.slow->setIsOn(true);
  s.frames(1);
  EXPECT_FLOAT_EQ(clock.timeScale, 0.5f);

  t.stop->setIsOn(true);  // with slow on: stop switches slow off and stops time
  s.frames(1);
  EXPECT_FALSE(t.slow->isOn);
  EXPECT_FLOAT_EQ(clock.timeScale, TimeToggles::kStoppedScale);

  // The reverse order of the step above: whichever toggle is switched on last, stop must win once
  // a frame has run.
  t.slow->setIsOn(true);  // with stop on, slow does not last
  s.frames(1);
  EXPECT_TRUE(t.stop->isOn);
  EXPECT_FALSE(t.slow->isOn);
  EXPECT_FLOAT_EQ(clock.timeScale, TimeToggles::kStoppedScale);

  // Slow was switched off rather than suspended, so releasing stop gives a scale of 1 and not 0.5.
  t.stop->setIsOn(false);
  s.frames(1);
  EXPECT_EQ(clock.timeScale, 1);
}

GameObject& camera(Sandbox& s) { return *s.scene().find("Main Camera"); }

CollisionDetectionMode2D modeOf(GameObject& obj) {
  return obj.getComponent<Rigidbody2D>()->collisionDetectionMode();
}

/// The sandbox with the Crate template and one placed, inactive crate set to continuous detection,
/// then loaded again with the performance mode as given.
struct ReloadedSandbox {
  Sandbox s;
  // Points into the engine's content, which outlasts a scene load, so it can be read again after
  // the reload while s lives.
  GameObject* crateTemplate = nullptr;
  explicit ReloadedSandbox(bool fpsMode) {
    crateTemplate = s.engine().content().getTemplate("Crate");
    // Continuous is the starting point that makes the outcomes differ: with the mode off it must
    // survive, with it on it must become Discrete.
    crateTemplate->getComponent<Rigidbody2D>()->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
    // The flag must be set before the load, so that the new scene starts with it in place. The
    // frames after the load let the scene be built and its components run before a test looks.
    ValueHolder::fpsMode = fpsMode;
    s.engine().loadScene("Worlds/Default");
    s.frames(2);
  }
};

TEST(PerformanceMode, OffTheSceneKeepsItsEffectsAndBodiesTheirDetection) {
  ReloadedSandbox r(false);
  EXPECT_NE(camera(r.s).getComponent<PostProcessing>(), nullptr);
  EXPECT_EQ(modeOf(*r.crateTemplate), CollisionDetectionMode2D::Continuous);
  // This crate is made after the reload, so its mode shows what new copies take from the template.
  EXPECT_EQ(modeOf(r.s.crate({0, 2})), CollisionDetectionMode2D::Continuous);
}

TEST(PerformanceMode, OnItStripsTheEffectsAndMakesEveryBodyDiscrete) {
  ReloadedSandbox r(true);
  EXPECT_EQ(camera(r.s).getComponent<PostProcessing>(), nullptr);
  EXPECT_EQ(modeOf(*r.crateTemplate), CollisionDetectionMode2D::Discrete) << "templates too";
  EXPECT_EQ(modeOf(r.s.crate({0, 2})), CollisionDetectionMode2D::Discrete) << "so later copies are discrete";
  // Spawned before the loop so that a copy from the catalogue is among the bodies checked.
  ASSERT_NE(r.s.items().spawnCurrent({0, 3, 0}, Quat::identity()), nullptr);  // and catalogue copies
  for (auto& obj : r.s.scene().objects()) {
    // Objects without a body are skipped, as they have no detection mode to check.
    if (auto* body = obj->getComponent<Rigidbody2D>()) {
      EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode2D::Discrete) << obj->name();
    }
  }
}

TEST(PerformanceMode, AnInactiveBodyIsSwitchedAndStaysSoWhenActivated) {
  Sandbox s;
  GameObject& sleeper = s.crate({0, 2}, 2, "Sleeper");
  sleeper.getComponent<Rigidbody2D>()->setCollisionDetectionMode(CollisionDetectionMode2D::Continuous);
  // Deactivated before the scan, so FindAll passes only if it also reaches bodies on inactive
  // objects.
  sleeper.setActive(false);
  auto* worker = camera(s).getComponent<game::fpsModeWorker>();
  ASSERT_NE(worker, nullptr);
  // Called directly because the scene is already running and this test does not reload it.
  worker->FindAll();
  sleeper.setActive(true);
  // Frames are run after activation so that a body that went back to its earlier mode on waking
  // would be caught.
  s.frames(2);
  EXPECT_EQ(modeOf(sleeper), CollisionDetectionMode2D::Discrete);
}

}  // namespace
}  // namespace pz::test
