// The GPU path itself: turned sprites show where they should, sprites of many pictures share a few
// draw calls through the atlas, the atlas survives being overfilled in one frame, and a picture too
// big for the GPU is an error line, not a crash.

#include "engine/render/gpu_canvas.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

// 1280 × 720 window, 12 units tall: 60 pixels a unit, the world origin at (640, 360).
constexpr int kCentreX = 640, kCentreY = 360;

using GpuCanvasTest = RenderFixture;

struct TurnCase {
  float degrees;
  int redX, redY, greenX, greenY;  // a pixel inside each half of the red-green sprite once turned
};

TEST_F(GpuCanvasTest, TurnedSpritesShowTheirHalvesWhereTheTurnPutsThem) {
  addCamera();
  auto& r = addSprite("turned", redGreenSprite());  // 4 × 2 units: red left, green right
  const TurnCase cases[] = {
      {0, kCentreX - 60, kCentreY, kCentreX + 60, kCentreY},
      {0.3f, kCentreX - 60, kCentreY, kCentreX + 60, kCentreY},  // a hair off upright looks upright
      {90, kCentreX, kCentreY + 60, kCentreX, kCentreY - 60},    // counter-clockwise: red goes down
      {180, kCentreX + 60, kCentreY, kCentreX - 60, kCentreY},
      {45, kCentreX - 42, kCentreY + 42, kCentreX + 42, kCentreY - 42},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.degrees);
    r.transform().setLocalEulerAngles({0, 0, c.degrees});
    auto shot = shoot();
    EXPECT_TRUE(near(shot->pixel(c.redX, c.redY), kRed)) << describe(shot->pixel(c.redX, c.redY));
    EXPECT_TRUE(near(shot->pixel(c.greenX, c.greenY), kGreen)) << describe(shot->pixel(c.greenX, c.greenY));
    EXPECT_TRUE(near(shot->pixel(kCentreX + 200, kCentreY + 200), kBlue)) << "the background outside";
  }
}

TEST_F(GpuCanvasTest, SpritesOfManyPicturesDrawInAFewCalls) {
  addCamera();
  for (int i = 0; i < 100; ++i) {
    const auto shade = static_cast<std::uint8_t>(100 + i);
    auto& r = addSprite("s" + std::to_string(i), solidSprite(8, 8, {shade, 0, 0, 255}, 8),
                        {-9.0f + (i % 10) * 2.0f, -5.0f + (i / 10) * 1.1f, 0});
    r.transform().setLocalEulerAngles({0, 0, i * 7.0f});
  }
  shoot();
  const long long before = render().canvas()->drawCalls();
  auto shot = shoot();
  EXPECT_LE(render().canvas()->drawCalls() - before, 2) << "a hundred pictures share one atlas page";
  // The first and the last sprite each show their own picture.
  EXPECT_TRUE(near(shot->pixel(kCentreX - 9 * 60, kCentreY + 5 * 60), {100, 0, 0, 255}, 2));
  EXPECT_TRUE(near(shot->pixel(1180, 66), {199, 0, 0, 255}, 2)) << describe(shot->pixel(1180, 66));
}

TEST_F(GpuCanvasTest, OverfillingTheAtlasInOneFrameStillDrawsEverySprite) {
  addCamera({0, 0, 0, 1});
  // Forty pictures of 1000 × 500 pixels fill every page several times over in one frame; each
  // shows as a small square in its own place and colour.
  constexpr int kCount = 40;
  for (int i = 0; i < kCount; ++i) {
    const Color32 c{static_cast<std::uint8_t>(60 + i * 4), static_cast<std::uint8_t>(250 - i * 5), 0, 255};
    addSprite("big" + std::to_string(i), solidSprite(1000, 500, c, 2000),
              {-9.5f + (i % 10) * 2.0f, -4.5f + (i / 10) * 2.0f, 0});
  }
  auto shot = shoot();
  for (int i = 0; i < kCount; ++i) {
    const Color32 c{static_cast<std::uint8_t>(60 + i * 4), static_cast<std::uint8_t>(250 - i * 5), 0, 255};
    const int x = kCentreX + static_cast<int>((-9.5f + (i % 10) * 2.0f) * 60);
    const int y = kCentreY - static_cast<int>((-4.5f + (i / 10) * 2.0f) * 60);
    EXPECT_TRUE(near(shot->pixel(x, y), c, 2)) << i << ": " << describe(shot->pixel(x, y));
  }
}

struct LargeCase {
  const char* name;
  std::vector<Color32> pixels;  // 4 × 4
  Color tint;
  Color32 left, right;  // what shows a unit left and right of the centre
};

TEST_F(GpuCanvasTest, LargeSpritesBlendExactlyAsSmallOnesDo) {
  // A large opaque quad is written without blending; whatever is not opaque must still blend.
  std::vector<Color32> halfClear;
  for (int i = 0; i < 16; ++i) halfClear.push_back(i % 4 < 2 ? kRed : Color32{0, 255, 0, 0});
  const LargeCase cases[] = {
      {"opaque", std::vector<Color32>(16, kRed), Color::white(), kRed, kRed},
      {"clear pixels let the background through", halfClear, Color::white(), kRed, kBlue},
      {"a see-through tint blends",
       std::vector<Color32>(16, kRed),
       {1, 1, 1, 0.5f},
       {128, 0, 127, 255},
       {128, 0, 127, 255}},
  };
  addCamera();
  auto& r = addSprite("large", nullptr);  // 4 × 4 units: 240 pixels a side
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.name);
    r.sprite = spriteFromPixels(4, 4, c.pixels, 1);
    r.color = c.tint;
    auto shot = shoot();
    EXPECT_TRUE(near(shot->pixel(kCentreX - 60, kCentreY), c.left, 3))
        << describe(shot->pixel(kCentreX - 60, kCentreY));
    EXPECT_TRUE(near(shot->pixel(kCentreX + 60, kCentreY), c.right, 3))
        << describe(shot->pixel(kCentreX + 60, kCentreY));
    EXPECT_TRUE(near(shot->pixel(kCentreX, kCentreY - 200), kBlue)) << "outside the sprite";
  }
}

TEST_F(GpuCanvasTest, SmallSpritesWithOnlyClearAndSolidPixelsShowWhatBlendingWould) {
  // Such sprites are cut out rather than blended: the pixels must be the very ones blending gives.
  std::vector<Color32> halfClear, halfSeeThrough;
  for (int i = 0; i < 4; ++i) {
    halfClear.push_back(i % 2 == 0 ? kRed : Color32{0, 255, 0, 0});
    halfSeeThrough.push_back(i % 2 == 0 ? kRed : Color32{0, 255, 0, 128});
  }
  const LargeCase cases[] = {
      {"solid", std::vector<Color32>(4, kRed), Color::white(), kRed, kRed},
      {"clear pixels leave the background as it was", halfClear, Color::white(), kRed, kBlue},
      {"a tint colours the solid pixels", halfClear, {0.5f, 1, 1, 1}, {128, 0, 0, 255}, kBlue},
      {"a see-through tint blends", halfClear, {1, 1, 1, 0.5f}, {128, 0, 127, 255}, kBlue},
      {"a pixel between clear and solid blends", halfSeeThrough, Color::white(), kRed, {0, 128, 127, 255}},
  };
  addCamera();
  auto& r = addSprite("small", nullptr);  // 1 unit: 60 pixels a side, each pixel of the picture 30
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.name);
    r.sprite = spriteFromPixels(2, 2, c.pixels, 2);
    r.color = c.tint;
    auto shot = shoot();
    EXPECT_TRUE(near(shot->pixel(kCentreX - 15, kCentreY), c.left, 1))
        << describe(shot->pixel(kCentreX - 15, kCentreY));
    EXPECT_TRUE(near(shot->pixel(kCentreX + 15, kCentreY), c.right, 1))
        << describe(shot->pixel(kCentreX + 15, kCentreY));
    EXPECT_EQ(shot->pixel(kCentreX, kCentreY - 100), kBlue) << "outside the sprite";
  }
}

TEST_F(GpuCanvasTest, APictureTooBigForTheGpuIsAnErrorLineAndTheRestDraws) {
  addCamera();
  addSprite("too wide", solidSprite(100000, 1, kWhite, 1));
  addSprite("fine", solidSprite(2, 2, kRed, 1));
  auto shot = shoot();
  EXPECT_TRUE(loggedError("cannot upload picture"));
  EXPECT_TRUE(near(shot->pixel(kCentreX, kCentreY), kRed));
}

}  // namespace
}  // namespace pz::test
