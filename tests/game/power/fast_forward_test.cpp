// Fast-forward in the real sandbox: steps a frame at each speed, the fall-back when frames come too
// far apart, and stop and slow winning while held.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/power/FastForward.h"
#include "game/sandbox/TimeIndicator.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::FastForward;

FastForward& fast(SandboxWorld& s) {
  FastForward* f = FastForward::of(s.engine());
  if (!f) throw std::runtime_error("the sandbox has no fast-forward");
  return *f;
}

std::string press(long long frame, const char* key) {
  return std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) + " key up " + key + "\n";
}

TEST(FastForward, FStepsOneTwoFourOneAndEachSpeedRunsMoreStepsOfTheSameLength) {
  SandboxWorld s(press(10, "F") + press(100, "F") + press(200, "F"));
  auto& physics = *s.engine().get<PhysicsWorld>();
  struct Span {
    long long from;
    float speed;
  };
  for (const Span span : {Span{30, 2}, Span{120, 4}}) {
    s.runTo(span.from);
    const long long steps = physics.stepCount();
    s.runTo(span.from + 60);
    EXPECT_EQ(s.engine().clock().timeScale, span.speed);
    // 60 frames of 1/60 s at speed x: x seconds of game time, in steps of 0.02 s.
    EXPECT_NEAR(static_cast<double>(physics.stepCount() - steps), 50.0 * span.speed, 1.0) << span.speed;
    EXPECT_FLOAT_EQ(s.engine().clock().fixedDeltaTime, 0.02f) << "steps as long as at 1x";
  }
  s.runTo(203);
  EXPECT_EQ(s.engine().clock().timeScale, 1) << "the third press goes back to 1x";
  EXPECT_EQ(fast(s).chosen(), 1);
}

TEST(FastForward, DropsToTheSpeedFramesCanHoldAndTheIndicatorSaysSo) {
  SandboxWorld s;
  fast(s).Cycle();
  fast(s).Cycle();
  ASSERT_EQ(fast(s).chosen(), 4);
  // Frames 0.05 s apart: 4x would need 10 steps a frame, more than the engine runs.
  for (int i = 0; i < 20; ++i) s.engine().runFrame(0.05f);
  EXPECT_EQ(fast(s).held(), 2);
  EXPECT_EQ(s.engine().clock().timeScale, 2);
  auto* indicator = s.scene().findComponent<game::TimeIndicator>();
  ASSERT_NE(indicator, nullptr);
  ASSERT_TRUE(indicator->label);
  EXPECT_EQ(indicator->label->text, "Fast \u00d72 (\u00d74 too much)");
  // Frames that can hold 4x do not bring it back on their own: the player chooses again.
  for (int i = 0; i < 20; ++i) s.engine().runFrame(1.0f / 60);
  EXPECT_EQ(fast(s).held(), 2);
  fast(s).Cycle();
  s.frames(1);
  EXPECT_EQ(s.engine().clock().timeScale, 1);
}

TEST(FastForward, ANewChoiceIsJudgedOnItsOwnFramesOnly) {
  SandboxWorld s;
  for (int i = 0; i < 20; ++i) s.engine().runFrame(0.05f);  // slow frames at normal speed
  fast(s).Cycle();
  fast(s).Cycle();
  for (int i = 0; i < 3; ++i) s.engine().runFrame(0.05f);
  EXPECT_EQ(fast(s).held(), 4) << "the frames before the choice do not count against it";
  for (int i = 0; i < 9; ++i) s.engine().runFrame(0.05f);
  EXPECT_EQ(fast(s).held(), 2) << "its own slow frames do";
}

TEST(FastForward, StopAndSlowWinWhileHeldAndFastComesBackAfter) {
  SandboxWorld s(press(4, "F") + "10 key down Space\n20 key up Space\n30 key down RightAlt\n40 key up RightAlt\n");
  s.runTo(8);
  EXPECT_EQ(s.engine().clock().timeScale, 2);
  s.runTo(15);
  EXPECT_LT(s.engine().clock().timeScale, 0.001f);
  s.runTo(25);
  EXPECT_EQ(s.engine().clock().timeScale, 2);
  s.runTo(35);
  EXPECT_LT(s.engine().clock().timeScale, 1);
  s.runTo(45);
  EXPECT_EQ(s.engine().clock().timeScale, 2);
}

TEST(FastForward, TheTouchButtonShowsOnlyOffTheDesktopAndCycles) {
  for (DeviceType device : {DeviceType::Desktop, DeviceType::Handheld}) {
    SandboxWorld s("", device);
    s.frames(1);
    ASSERT_TRUE(fast(s).button);
    EXPECT_EQ(fast(s).button->activeSelf(), device != DeviceType::Desktop);
  }
  SandboxWorld s("", DeviceType::Handheld);
  s.frames(1);
  fast(s).Cycle();
  s.frames(2);
  EXPECT_EQ(s.engine().clock().timeScale, 2) << "the touch toggles' normal time does not undo it";
  EXPECT_EQ(fast(s).buttonText->text, "\u00d72");
}

// A scale set elsewhere (the secret clock's) is left alone at 1x, until the player presses F.
TEST(FastForward, APressWinsOverAScaleSetElsewhere) {
  SandboxWorld s(press(20, "F"));
  s.frames(1);
  s.engine().clock().timeScale = 0.5f;
  s.runTo(15);
  EXPECT_EQ(s.engine().clock().timeScale, 0.5f) << "left as it is at 1x";
  s.runTo(25);
  EXPECT_EQ(s.engine().clock().timeScale, 2) << "the press applies its speed";
}

TEST(FastForward, FIsIgnoredWhileTyping) {
  SandboxWorld s(press(6, "F"));
  s.frames(1);
  s.engine().get<UISystem>()->setFocus(s.scene().find("Canvas/ItemField")->getComponent<InputField>());
  s.runTo(10);
  EXPECT_EQ(fast(s).chosen(), 1);
}

}  // namespace
}  // namespace pz::test
