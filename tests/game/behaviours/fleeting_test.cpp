// Words and beams that show for a moment: full strength for the first half of their life, fading
// to nothing by its end, on real time so they still fade while the game's clock is stopped.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"
#include "engine/ui/text.h"
#include "game/behaviours/Fleeting.h"
#include "tests/support/test_engine.h"

namespace pz::test {
namespace {

TEST(Fleeting, FloatingWordsRiseHoldThenFadeOnRealTimeAndGo) {
  TestEngine t;
  t->clock().timeScale = 0.0000001f;  // stopped: the words run on real time all the same
  GameObject& words = game::floatWords(t.engine(), {1, 2}, "+7", {1, 0.5f, 0.25f, 0.8f});
  Text& text = *words.getComponent<Text>();
  t.frames(1);
  const float startY = words.transform().position().y;
  EXPECT_NEAR(startY, 2.4f, 0.05f) << "shown a little above the point";
  t.frames(18);  // a third of the way: still at full strength
  EXPECT_FLOAT_EQ(text.color.a, 0.8f);
  EXPECT_FLOAT_EQ(text.color.r, 1);
  EXPECT_FLOAT_EQ(text.color.g, 0.5f);
  t.frames(22);  // three quarters of the way: half gone
  EXPECT_NEAR(text.color.a, 0.4f, 0.05f);
  EXPECT_NEAR(words.transform().position().y - startY, 1.4f * 40 / 60, 0.05f) << "rising 1.4 a second";
  t.frames(15);  // past its 0.9 s
  EXPECT_EQ(t->scene().find("Floating +7"), nullptr);
}

TEST(Fleeting, BeamFadesBothEndsTheSameWay) {
  TestEngine t;
  GameObject& beam = game::flashBeam(t.engine(), {0, 0}, {3, 0}, {1, 0.6f, 0.2f, 0.9f});
  auto& line = *beam.getComponent<LineRenderer>();
  t.frames(1);
  EXPECT_FLOAT_EQ(line.startColor.a, 0.9f);
  EXPECT_NEAR(line.endColor.a, 0.9f * 0.4f, 1e-4f) << "the far end starts fainter";
  t.frames(10);  // 3/4 of its 0.22 s: half gone at both ends
  EXPECT_NEAR(line.startColor.a, 0.45f, 0.08f);
  EXPECT_NEAR(line.endColor.a, 0.18f, 0.04f);
  t.frames(5);
  EXPECT_EQ(t->scene().find("Beam"), nullptr);
}

}  // namespace
}  // namespace pz::test
