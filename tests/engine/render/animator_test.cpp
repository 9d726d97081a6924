// Animator: keyframe interpolation, looping, playing states by name, and colour targets.

#include "engine/render/animator.h"
#include "engine/render/tintable.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

// Checks keyframe sampling on its own, then an Animator on a small scene of a parent sprite and a
// tinted child. makeAnimator builds two states, and the tests start one with play or as the
// default, move time on with advance or whole engine frames, and read the result from the
// transform, the sprite or the child. Expected values follow from linear interpolation between the
// keys.
TEST(AnimationKeys, InterpolateLinearlyAndHoldAtTheEnds) {
  const std::vector<Vec2Key> keys = {{0, {0, 0}}, {1, {10, -2}}, {3, {10, 2}}};
  struct Case {
    float t;
    Vec2 expected;
  };
  // Time 2 lies halfway between the keys at 1 and 3, so y is -2 + 0.5 × 4 = 0; times -1 and 9 lie
  // outside the keys and take the nearest end.
  const Case cases[] = {{-1, {0, 0}}, {0, {0, 0}},  {0.5f, {5, -1}}, {1, {10, -2}},
                        {2, {10, 0}}, {3, {10, 2}}, {9, {10, 2}}};
  for (const auto& c : cases) {
    const Vec2 v = sampleKeys(keys, c.t);
    EXPECT_NEAR(v.x, c.expected.x, 1e-5f) << c.t;
    EXPECT_NEAR(v.y, c.expected.y, 1e-5f) << c.t;
  }
  const std::vector<ColorKey> colours = {{0, {1, 0, 0, 1}}, {2, {0, 0, 1, 0}}};
  EXPECT_EQ(sampleKeys(colours, 1), (Color{0.5f, 0, 0.5f, 0.5f}));
  // A single key has no neighbour to mix with, so its value holds at a time before it as well.
  const std::vector<Vec2Key> one = {{5, {3, 4}}};
  EXPECT_EQ(sampleKeys(one, 0), (Vec2{3, 4}));
}

/// A stand-in for a widget that an animator tints.
class TintedThing : public ComponentOf<TintedThing>, public Tintable {
 public:
  Color value = Color::white();
  void setTint(Color c) override { value = c; }
  Color tint() const override { return value; }
};

class AnimatorTest : public RenderFixture {
 protected:
  /// An animator with "slide" (one-shot, 1 s, x 0 → 10) and "pulse" (looping, 2 s, scale 1 → 3 → 1,
  /// colour white → red on the child "Panel").
  Animator& makeAnimator(const std::string& defaultState = "") {
    GameObject& obj = scene().create("animated");
    GameObject& panel = scene().create("Panel", &obj);
    panel.addComponent<TintedThing>();
    obj.addComponent<SpriteRenderer>();
    // The states are filled in on a local Animator and a copy is attached, so the default state is
    // already known when the component joins the object.
    Animator a;
    AnimationState slide{"slide", 1, false, {}};
    // The empty path means the animator's own object. The lists after it are position, scale and
    // colour keys, and an empty list leaves that property alone.
    slide.tracks.push_back({"", {{0, {0, 0}}, {1, {10, 0}}}, {}, {{0, {1, 1, 1, 1}}, {1, {0, 1, 0, 1}}}});
    AnimationState pulse{"pulse", 2, true, {}};
    pulse.tracks.push_back({"", {}, {{0, {1, 1}}, {1, {3, 3}}, {2, {1, 1}}}, {}});
    pulse.tracks.push_back({"Panel", {}, {}, {{0, {1, 1, 1, 1}}, {2, {1, 0, 0, 1}}}});
    a.states = {slide, pulse};
    a.defaultState = defaultState;
    return static_cast<Animator&>(obj.attach(std::make_unique<Animator>(a)));
  }
  static float x(Animator& a) { return a.transform().localPosition().x; }
};

TEST_F(AnimatorTest, OneShotStateRunsToItsEndAndHolds) {
  Animator& a = makeAnimator();
  EXPECT_FALSE(a.isPlaying());
  a.play("slide");
  EXPECT_EQ(a.currentState(), "slide");
  EXPECT_TRUE(a.isPlaying());
  a.advance(0.25f);
  EXPECT_NEAR(x(a), 2.5f, 1e-4f);
  EXPECT_NEAR(a.gameObject().getComponent<SpriteRenderer>()->color.r, 0.75f, 1e-4f) << "sprite colour track";
  // Time reaches 1.25 s in a state 1 s long: the position stays on the last key and playing ends,
  // but the state's name remains.
  a.advance(1.0f);
  EXPECT_NEAR(x(a), 10, 1e-4f);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_EQ(a.currentState(), "slide");
  a.advance(1.0f);
  EXPECT_NEAR(x(a), 10, 1e-4f);
}

TEST_F(AnimatorTest, LoopingStateWrapsAndDrivesChildrenThroughTintable) {
  Animator& a = makeAnimator();
  a.play("pulse");
  a.advance(0.5f);
  EXPECT_NEAR(a.transform().localScale().x, 2, 1e-4f);
  EXPECT_FLOAT_EQ(a.transform().localScale().z, 1) << "z is left alone";
  a.advance(2.0f);  // 2.5 s: half a second into the second cycle
  EXPECT_NEAR(a.transform().localScale().x, 2, 1e-4f);
  EXPECT_NEAR(a.stateTime(), 0.5f, 1e-4f);
  EXPECT_TRUE(a.isPlaying());
  auto* panel = a.transform().find("Panel")->getComponent<TintedThing>();
  // Green runs from 1 to 0 over 2 s, so at the wrapped time of 0.5 s it is 0.75; without the wrap
  // it would have reached 0.
  EXPECT_NEAR(panel->value.g, 0.75f, 1e-4f);
}

TEST_F(AnimatorTest, PlayRestartsAndUnknownStatesChangeNothing) {
  Animator& a = makeAnimator();
  a.play("slide");
  a.advance(0.5f);
  a.play("slide");
  EXPECT_NEAR(x(a), 0, 1e-4f) << "play applies the first frame at once";
  EXPECT_FLOAT_EQ(a.stateTime(), 0);
  a.advance(0.5f);
  // The failed call comes in the middle of a state, at x = 5, so a reset or a stop would show in
  // the checks below.
  a.play("no such state");
  EXPECT_TRUE(loggedError("no state \"no such state\""));
  EXPECT_EQ(a.currentState(), "slide");
  EXPECT_NEAR(x(a), 5, 1e-4f);
  a.advance(0.1f);
  EXPECT_NEAR(x(a), 6, 1e-4f) << "still playing the state it had";
}

TEST_F(AnimatorTest, DefaultStatePlaysOnEntryAndFramesAdvanceWithScaledTime) {
  Animator& a = makeAnimator("slide");
  EXPECT_EQ(a.currentState(), "slide");
  engine().clock().timeScale = 0.5f;
  frames(30);  // half a second of real time, a quarter of game time
  // One frame is 1/120 s of game time, about 0.083 units, so the tolerance is tight enough to
  // notice a single frame too many.
  EXPECT_NEAR(x(a), 2.5f, 0.05f);
  engine().clock().timeScale = 0.0000001f;
  frames(30);
  EXPECT_NEAR(x(a), 2.5f, 0.05f) << "stopped time stops animations";
}

TEST_F(AnimatorTest, AMissingChildIsReportedOnce) {
  Animator& a = makeAnimator();
  // Index 1 of the states is "pulse", and its track 1 is the one aimed at the child.
  a.states[1].tracks[1].path = "Gone";
  a.play("pulse");
  a.advance(0.1f);
  a.advance(0.1f);
  int errors = 0;
  // The comparison adds 1 for a matching line and 0 otherwise. The track is applied on several
  // occasions here, yet one line may result.
  for (const auto& line : engine().log().recent()) errors += line.find("no child \"Gone\"") != std::string::npos;
  EXPECT_EQ(errors, 1);
  EXPECT_NEAR(a.transform().localScale().x, 1.4f, 1e-4f) << "the other tracks still run";
}

}  // namespace
}  // namespace pz::test
