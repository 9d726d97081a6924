// What a drawn frame shows: sprites with their full transform, mirroring, order, colour, the
// letterbox, overlays and post-processing (in the shader and on the CPU), with a backdrop put under
// the world by the grade, and a frame that asks what the last one did kept instead of drawn again.

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/render/draw2d.h"
#include "engine/render/gpu_canvas.h"
#include "engine/render/post_processing.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

// 1280 × 720 window, 12 units tall: 60 pixels a unit, the world origin at (640, 360).
constexpr int kCentreX = 640, kCentreY = 360;

using FrameTest = RenderFixture;

// A pixel of the screenshot, counted from the top left with y downwards, and the colour expected
// there within a tolerance.
struct Probe {
  int x, y;
  Color32 expected;
};

// One way to change the sprite and two pixels to look at afterwards. One pixel alone could not
// tell a mirrored sprite from one that is missing a half.
struct TransformCase {
  const char* name;
  std::function<void(SpriteRenderer&)> setUp;
  Probe a, b;
};

TEST_F(FrameTest, SpriteShowsWithItsFullTransformAndMirroring) {
  // The sprite is red on its left half and green on its right; 4 × 2 units at the origin.
  const Probe leftRed{kCentreX - 60, kCentreY, kRed}, rightGreen{kCentreX + 60, kCentreY, kGreen};
  const Probe leftGreen{kCentreX - 60, kCentreY, kGreen}, rightRed{kCentreX + 60, kCentreY, kRed};
  const TransformCase cases[] = {
      {"plain", [](SpriteRenderer&) {}, leftRed, rightGreen},
      {"flipX", [](SpriteRenderer& r) { r.flipX = true; }, leftGreen, rightRed},
      {"negative x scale",
       [](SpriteRenderer& r) {
         // Mirroring by scale reverses the winding of the quad's corners, and the sprite must
         // still be drawn.
         r.transform().setLocalScale({-1, 1, 1});
       },
       leftGreen, rightRed},
      {"turned 180 about y",
       [](SpriteRenderer& r) {
         // This turns the back of the sprite to the camera, which must show it mirrored rather
         // than hide it.
         r.transform().setLocalEulerAngles({0, 180, 0});
       },
       leftGreen, rightRed},
      {"turned 90 about z",
       [](SpriteRenderer& r) {
         // The turn is anticlockwise, so the red left half comes to the bottom, which is a larger
         // y in the picture.
         r.transform().setLocalEulerAngles({0, 0, 90});
       },
       {kCentreX, kCentreY + 60, kRed},
       {kCentreX, kCentreY - 60, kGreen}},
      {"turned 60 about y is half as wide",
       [](SpriteRenderer& r) {
         // The cosine of 60 degrees is 0.5, so the half width shrinks from 120 to 60 pixels: 30 is
         // still on the sprite, 75 is past its edge.
         r.transform().setLocalEulerAngles({0, 60, 0});
       },
       {kCentreX - 30, kCentreY, kRed},
       {kCentreX - 75, kCentreY, kBlue}},
      {"moved and scaled",
       [](SpriteRenderer& r) {
         // Position (2, 1) puts the middle 120 pixels right and 60 up. At half scale each coloured
         // half is 60 pixels wide, with its centre 30 from the middle.
         r.transform().setLocalPosition({2, 1, 0});
         r.transform().setLocalScale({0.5f, 0.5f, 1});
       },
       {kCentreX + 120 - 30, kCentreY - 60, kRed},
       {kCentreX + 120 + 30, kCentreY - 60, kGreen}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the scene, camera included, so the last case's sprite cannot show in this one's
    // picture.
    scene().clearForLoad();
    addCamera({0, 0, 1, 1});
    c.setUp(addSprite("sprite", redGreenSprite()));
    auto shot = shoot();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width(), 1280);
    ASSERT_EQ(shot->height(), 720);
    EXPECT_TRUE(near(shot->pixel(c.a.x, c.a.y), c.a.expected)) << describe(shot->pixel(c.a.x, c.a.y));
    EXPECT_TRUE(near(shot->pixel(c.b.x, c.b.y), c.b.expected)) << describe(shot->pixel(c.b.x, c.b.y));
    EXPECT_TRUE(near(shot->pixel(100, 100), kBlue)) << "the background elsewhere";
  }
}

TEST_F(FrameTest, HigherSortingOrderDrawsOnTopThenLaterObjects) {
  addCamera();
  SpriteRenderer& first = addSprite("first", solidSprite(2, 2, kRed));
  SpriteRenderer& second = addSprite("second", solidSprite(2, 2, kGreen));
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kGreen)) << "same order: the later object on top";
  // The order is changed on a sprite that has already been drawn, so a sorting kept from the first
  // frame would fail here.
  first.sortingOrder = 1;
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kRed));
  second.sortingOrder = 2;
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kGreen));
}

TEST_F(FrameTest, HiddenRenderersAreNotDrawn) {
  addCamera();
  SpriteRenderer& r = addSprite("sprite", solidSprite(2, 2, kRed));
  r.setEnabled(false);
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kBlue));
  // Each way of hiding is undone before the next is tried, so each check has one possible cause.
  r.setEnabled(true);
  r.gameObject().setActive(false);
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kBlue));
  r.gameObject().setActive(true);
  r.sprite = nullptr;
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kBlue));
}

TEST_F(FrameTest, ColourMultipliesThePixelsAndAlphaBlends) {
  addCamera();
  SpriteRenderer& r = addSprite("sprite", solidSprite(2, 2, kWhite));
  r.color = {1, 1, 0, 1};
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), {255, 255, 0, 255}));
  // Half red over the blue background gives about half of both; the tolerance of 3 takes in the
  // rounding.
  r.color = {1, 0, 0, 0.5f};
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), {128, 0, 127, 255}, 3));
}

TEST_F(FrameTest, ChangedPixelsAreUploadedAgain) {
  addCamera();
  SpriteRenderer& r = addSprite("sprite", solidSprite(2, 2, kRed));
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kRed));
  // The texture object stays the same and only its pixels change, so a copy on the graphics side
  // looked up by the object alone would still be red.
  r.sprite->texture()->setPixels(std::vector<Color32>(4, kGreen));
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kGreen));
}

TEST_F(FrameTest, HeadlessDrawsOnlyWhenAScreenshotIsDue) {
  addCamera();
  // Plain frames run the game without drawing in a headless engine, so the count moves with the
  // screenshot and not with the frames.
  frames(5);
  EXPECT_EQ(render().framesDrawn(), 0);
  shoot();
  EXPECT_EQ(render().framesDrawn(), 1);
  EXPECT_FALSE(render().hasWindow());
}

TEST_F(FrameTest, NoCameraDrawsBlackAndTheOverlays) {
  // The sprite sits where the probe looks, so black there shows that no world is drawn without a
  // camera.
  addSprite("sprite", solidSprite(2, 2, kRed));
  EXPECT_TRUE(near(shoot()->pixel(kCentreX, kCentreY), kBlack));
}

TEST_F(FrameTest, LetterboxKeepsTheWorldViewWhenTheWindowChangesShape) {
  Camera& cam = addCamera();
  // A white marker 1 unit square at world (7, 3): inside the 16:9 view (x up to ±10.67, y ±6).
  addSprite("marker", solidSprite(1, 1, kWhite), {7, 3, 0});
  render().setWindowSize(1000, 1000);
  EXPECT_EQ(render().windowSize(), (Vec2{1000, 1000}));
  const Rect vp = cam.viewport();
  EXPECT_FLOAT_EQ(vp.x, 0);
  EXPECT_FLOAT_EQ(vp.w, 1000);
  EXPECT_FLOAT_EQ(vp.h, 562.5f);
  EXPECT_FLOAT_EQ(vp.y, 218.75f);
  auto shot = shoot();
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->width(), 1000);
  // 562.5 / 12 = 46.875 pixels a unit, which puts the marker's centre near (828, 359).
  const float ppu = 562.5f / 12;
  const int mx = static_cast<int>(500 + 7 * ppu), my = static_cast<int>(500 - 3 * ppu);
  EXPECT_TRUE(near(shot->pixel(mx, my), kWhite)) << describe(shot->pixel(mx, my));
  // The view covers y from 218.75 to 781.25, so 100 and 900 both lie in the bars.
  EXPECT_TRUE(near(shot->pixel(500, 100), kBlack)) << "bar above the view";
  EXPECT_TRUE(near(shot->pixel(500, 900), kBlack)) << "bar below the view";
  EXPECT_TRUE(near(shot->pixel(20, 500), kBlue)) << "the view reaches the sides";

  // A wide window puts the bars left and right.
  render().setWindowSize(2000, 720);
  shot = shoot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(near(shot->pixel(50, 360), kBlack));
  EXPECT_TRUE(near(shot->pixel(1000, 10), kBlue));
  // The full 720 pixels of height are in use again, so a unit is back to 60 pixels, and the view's
  // middle is at x = 1000.
  EXPECT_TRUE(near(shot->pixel(1000 + 7 * 60, 360 - 3 * 60), kWhite));
}

// ---- overlays --------------------------------------------------------------------------------

class FillOverlay : public OverlayDrawer {
 public:
  // An empty clip, the default, stands for no clipping at all.
  FillOverlay(Rect r, Color c, int order, Rect clip = {}) : rect_(r), color_(c), order_(order), clip_(clip) {}
  void drawOverlay(Draw2D& d) override {
    // Push and pop hang on the same condition, so the clip stack is left as it was found and later
    // overlays are not cut.
    if (clip_.w > 0) d.pushClip(clip_);
    d.fillRect(rect_, color_);
    if (clip_.w > 0) d.popClip();
    // Counts the draws, so a test can tell that a removed overlay is no longer called.
    ++calls;
  }
  int overlayOrder() const override { return order_; }
  void setColor(Color c) { color_ = c; }
  int calls = 0;

 private:
  Rect rect_;
  Color color_;
  int order_;
  Rect clip_;
};

TEST_F(FrameTest, OverlaysDrawAfterTheWorldInTheirOrder) {
  addCamera();
  addSprite("sprite", solidSprite(4, 4, kRed), {});
  // This one is added first but has the higher order, so the picture shows that the number decides
  // and not the order of adding.
  FillOverlay top({600, 320, 80, 80}, {0, 1, 0, 1}, 5);
  FillOverlay under({600, 320, 200, 200}, {1, 1, 1, 1}, -1);
  render().addOverlay(&top);
  render().addOverlay(&under);
  auto shot = shoot();
  EXPECT_TRUE(near(shot->pixel(640, 360), kGreen)) << "higher order on top";
  EXPECT_TRUE(near(shot->pixel(750, 480), kWhite)) << "overlays cover the world";
  EXPECT_TRUE(near(shot->pixel(560, 300), kRed)) << "the world where no overlay is";
  // The render system holds plain pointers to these local objects and outlives them, so they must
  // be taken out before the test returns.
  render().removeOverlay(&top);
  render().removeOverlay(&under);
  EXPECT_TRUE(near(shoot()->pixel(640, 360), kRed));
  // Drawn in the first picture and not in the second, which came after the removal.
  EXPECT_EQ(top.calls, 1);
}

// A picture too wide for the atlas gets a texture of its own; a plain fill after it is still plain.
TEST_F(FrameTest, AFillAfterAPictureWithATextureOfItsOwnKeepsItsColour) {
  addCamera();
  // 1100 pixels at 100 a unit make a strip 11 units long and 0.08 high, a little under 5 pixels on
  // screen, with the probe in its middle.
  addSprite("wide", solidSprite(1100, 8, kRed, 100), {});
  FillOverlay fill({100, 100, 80, 80}, {0, 1, 0, 1}, 0);
  render().addOverlay(&fill);
  auto shot = shoot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(near(shot->pixel(640, 360), kRed)) << "the wide picture shows";
  // A fill still drawn with the wide picture's texture would be green times red, which is black.
  EXPECT_TRUE(near(shot->pixel(140, 140), kGreen)) << describe(shot->pixel(140, 140));
  render().removeOverlay(&fill);
}

TEST_F(FrameTest, ClipLimitsOverlayDrawing) {
  addCamera();
  FillOverlay clipped({0, 0, 1280, 720}, {1, 1, 1, 1}, 0, {100, 100, 50, 50});
  // Half a pixel is more than 0, so drawOverlay does push this clip, yet it holds no whole pixel.
  // The fill is red and comes after the white one, so a leak would show.
  FillOverlay empty({0, 0, 1280, 720}, {1, 0, 0, 1}, 1, {300, 300, 0.5f, 0.5f});
  render().addOverlay(&clipped);
  render().addOverlay(&empty);
  auto shot = shoot();
  EXPECT_TRUE(near(shot->pixel(120, 120), kWhite));
  EXPECT_TRUE(near(shot->pixel(90, 120), kBlue));
  EXPECT_TRUE(near(shot->pixel(160, 120), kBlue));
  EXPECT_TRUE(near(shot->pixel(300, 300), kBlue)) << "an empty clip shows nothing";
  render().removeOverlay(&clipped);
  render().removeOverlay(&empty);
}

// ---- post-processing -------------------------------------------------------------------------

TEST_F(FrameTest, PostProcessingChangesTheWorldAndCanBeRemoved) {
  Camera& cam = addCamera({0.6f, 0.6f, 0.6f, 1});
  FillOverlay widget({0, 0, 40, 40}, {1, 1, 1, 1}, 0);
  render().addOverlay(&widget);
  auto plain = shoot();
  // Taken before the grade exists, for an exact comparison once it has been removed again.
  const Color32 plainCorner = plain->pixel(60, 60), plainCentre = plain->pixel(640, 360);

  auto& post = cam.gameObject().addComponent<PostProcessing>();
  post.vignetteIntensity = 0.8f;
  post.tint = {1, 0.5f, 0.5f, 1};
  auto graded = shoot();
  const Color32 corner = graded->pixel(60, 60), centre = graded->pixel(640, 360);
  EXPECT_LT(corner.r + 20, plainCorner.r) << "the vignette darkens the corners";
  // The background 0.6 is 153; halved in green and blue it is 76.5, while the vignette has no
  // effect in the middle.
  EXPECT_TRUE(near(centre, {153, 77, 77, 255}, 6)) << "the tint multiplies the centre: " << describe(centre);
  // The widget lies in a corner, where the vignette is strongest, and stays pure white because
  // overlays are drawn after the grade.
  EXPECT_TRUE(near(graded->pixel(20, 20), kWhite)) << "widgets are not graded";

  scene().destroy(post);
  // Destroying takes effect in the course of a frame, so one has to pass before the component is
  // looked for.
  frames(1);
  EXPECT_EQ(cam.gameObject().getComponent<PostProcessing>(), nullptr);
  auto after = shoot();
  EXPECT_EQ(after->pixel(60, 60), plainCorner);
  EXPECT_EQ(after->pixel(640, 360), plainCentre);
  render().removeOverlay(&widget);
}

// A flat background colour goes in and one colour is expected out, so each result can be worked
// out by hand.
struct GradeCase {
  const char* name;
  Color background;
  std::function<void(PostProcessing&)> set;
  Color32 expected;  // at the centre, where the vignette does not reach
};

// The grade covers the world's view only; the overlays drawn after it reach the bars as well.
TEST_F(FrameTest, OverlaysAfterAGradedWorldReachTheLetterboxBars) {
  Camera& cam = addCamera();
  // Brightness above 0 adds light to black too, so a grade that spilled over the view's edge would
  // turn the lower bar grey.
  cam.gameObject().addComponent<PostProcessing>().brightness = 0.2f;
  render().setWindowSize(1000, 1000);  // bars above and below the view
  FillOverlay inBar({400, 50, 200, 100}, {1, 1, 1, 1}, 0);
  render().addOverlay(&inBar);
  auto shot = shoot();
  ASSERT_TRUE(shot);
  EXPECT_TRUE(near(shot->pixel(500, 100), kWhite)) << describe(shot->pixel(500, 100));
  EXPECT_TRUE(near(shot->pixel(500, 900), kBlack)) << "the bar below is bare";
  render().removeOverlay(&inBar);
}

TEST_F(FrameTest, PostProcessingGradesEachPixel) {
  // The luma of this colour is 120. Doubled saturation gives 2 × 204 - 120 = 288, held at 255,
  // then 2 × 102 - 120 = 84, and 2 × 51 - 120 = -18, held at 0.
  const Color orange{0.8f, 0.4f, 0.2f, 1};
  // Contrast 2 turns 0.6 into 0.5 + 2 × 0.1 = 0.7, which is 179. Brightness works differently by
  // sign: 0.2 is added, 0.6 to 0.8, while -0.5 scales, 0.6 to 0.3.
  const GradeCase cases[] = {
      {"saturation 0 leaves the luma", orange, [](PostProcessing& p) { p.saturation = 0; }, {120, 120, 120, 255}},
      {"saturation 2 doubles the colour's distance from its luma",
       orange,
       [](PostProcessing& p) { p.saturation = 2; },
       {255, 84, 0, 255}},
      {"contrast 0 is flat grey", orange, [](PostProcessing& p) { p.contrast = 0; }, {128, 128, 128, 255}},
      {"contrast 2 spreads about mid-grey",
       {0.6f, 0.6f, 0.6f, 1},
       [](PostProcessing& p) { p.contrast = 2; },
       {179, 179, 179, 255}},
      {"brightness adds light",
       {0.6f, 0.6f, 0.6f, 1},
       [](PostProcessing& p) { p.brightness = 0.2f; },
       {204, 204, 204, 255}},
      {"negative brightness darkens",
       {0.6f, 0.6f, 0.6f, 1},
       [](PostProcessing& p) { p.brightness = -0.5f; },
       {77, 77, 77, 255}},
      {"a grey stays grey without saturation",
       {0.6f, 0.6f, 0.6f, 1},
       [](PostProcessing& p) { p.saturation = 0; },
       {153, 153, 153, 255}},
  };
  Camera& cam = addCamera();
  for (const GradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    cam.backgroundColor = c.background;
    auto& post = cam.gameObject().addComponent<PostProcessing>();
    // The vignette is switched off before the case sets its own values, so the centre shows the
    // colour grade alone.
    post.vignetteIntensity = 0;
    c.set(post);
    const Color32 centre = shoot()->pixel(kCentreX, kCentreY);
    EXPECT_TRUE(near(centre, c.expected, 3)) << describe(centre);
    scene().destroy(post);
    // Lets the destroyed component go before the next case adds a new one to the same camera.
    frames(1);
  }
}

TEST_F(FrameTest, VignetteTakesItsColourIntoTheCorners) {
  Camera& cam = addCamera({1, 1, 1, 1});
  auto& post = cam.gameObject().addComponent<PostProcessing>();
  post.vignetteIntensity = 1;
  post.vignetteSmoothness = 0.5f;
  post.vignetteColor = {1, 0, 0, 1};
  auto shot = shoot();
  // The corners are at distance 1, where the vignette is complete and its colour replaces the
  // picture's.
  EXPECT_TRUE(near(shot->pixel(0, 0), kRed, 12)) << describe(shot->pixel(0, 0));
  EXPECT_TRUE(near(shot->pixel(1279, 719), kRed, 12)) << describe(shot->pixel(1279, 719));
  EXPECT_EQ(shot->pixel(kCentreX, kCentreY), kWhite) << "inside 1 - smoothness the picture is untouched";
  // This pixel is at a distance of about 0.72, so the curve has come a little over two fifths of
  // the way and green is near 150.
  const Color32 between = shot->pixel(1100, 620);
  EXPECT_TRUE(between.g > 20 && between.g < 235) << "a smooth way between: " << describe(between);
}

TEST_F(FrameTest, EveryPixelTakesTheVignetteOfItsDistanceFromTheCentre) {
  // The pass leaves the vignette out where it mixes in nothing; every pixel, in there or not, must
  // still show what the curve gives at its distance.
  Camera& cam = addCamera({1, 1, 1, 1});
  auto& post = cam.gameObject().addComponent<PostProcessing>();
  post.vignetteIntensity = 0.8f;
  post.vignetteSmoothness = 0.55f;
  post.vignetteColor = {1, 0, 0, 1};
  auto shot = shoot();
  ASSERT_TRUE(shot);
  // The vignette begins at distance 0.45 and is complete at 1, the corner.
  const float edgeStart = 1 - 0.55f;
  int worst = 0, wrong = 0;
  for (int y = 0; y < shot->height(); ++y) {
    for (int x = 0; x < shot->width(); ++x) {
      // Taken at the pixel's centre and stretched to -1 to 1 on both axes, so the vignette is an
      // ellipse in a wide window.
      const float u = (x + 0.5f) / shot->width() * 2 - 1, v = (shot->height() - y - 0.5f) / shot->height() * 2 - 1;
      // The factor is 1 over the square root of 2, which brings the corner (1, 1) to distance 1.
      const float d = std::sqrt(u * u + v * v) * 0.70710678f;
      const float t = std::clamp((d - edgeStart) / (1 - edgeStart), 0.0f, 1.0f);
      // White fades to a red without green, so the green channel shows the mix directly. At the
      // middle of the right edge d is 0.707, t about 0.47 and the curve about 0.45, so green is
      // near 163.
      const int expected = static_cast<int>(std::lround(255 * (1 - 0.8f * t * t * (3 - 2 * t))));
      const int off = std::abs(shot->pixel(x, y).g - expected);
      worst = std::max(worst, off);
      // A difference of 1 is left to rounding; more than that counts as wrong.
      wrong += off > 1;
    }
  }
  EXPECT_EQ(wrong, 0) << "the worst pixel is " << worst << " off";
}

// ---- a backdrop under the graded world -----------------------------------------------------------

/// An 8 × 6 picture of a different colour in every pixel, so any texel off by one shows.
std::shared_ptr<Sprite> patchworkSprite() {
  // The largest values are 217, 211 and 200, so no channel wraps round and makes two pixels alike.
  std::vector<Color32> pixels;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      pixels.push_back({static_cast<std::uint8_t>(30 * x + 7), static_cast<std::uint8_t>(40 * y + 11),
                        static_cast<std::uint8_t>(200 - 9 * (x + y)), 255});
  // One pixel a unit makes the picture 8 × 6 units; the tests scale it up to cover the view.
  return spriteFromPixels(8, 6, std::move(pixels), 1);
}

// A way to place or colour the backdrop, and whether the grade can then take it over instead of
// having it drawn as a quad.
struct BackdropCase {
  const char* name;
  std::function<void(SpriteRenderer&)> set;
  bool takenByTheGrade;  // covers the view with opaque pixels
  int bigPictures = 0;   // drawn over it, enough to make the pages it sits on be reused mid-frame
};

/// The frame with the backdrop first in the view, and the frame with a speck drawn under it (which
/// makes it an ordinary quad), and the draw calls each took.
struct BackdropShots {
  std::shared_ptr<Texture> first, underSpeck;
  long long firstCalls = 0, underSpeckCalls = 0;
};

// Each case is drawn twice, once with the backdrop lowest in the view and once with a speck
// beneath it that keeps the grade from taking it. Both pictures must agree to within 1 a channel,
// and the draw calls tell which way was used.
TEST_F(FrameTest, ABackdropUnderTheGradedWorldShowsAsTheQuadWould) {
  const BackdropCase cases[] = {
      {"upright, its texel edges on pixel centres",
       [](SpriteRenderer& r) {
         // 8 × 2.667 by 6 × 2 is 21.336 × 12 units, barely enough to cover the view of 21.333 ×
         // 12.
         r.transform().setLocalScale({2.667f, 2.0f, 1});
       },
       true},
      {"tinted",
       [](SpriteRenderer& r) {
         r.transform().setLocalScale({3, 2.2f, 1});
         r.color = {0.8f, 0.6f, 1, 1};
       },
       true},
      {"turned and mirrored",
       [](SpriteRenderer& r) {
         // 32 × 24 units are large enough that the view's corners stay covered after the turn.
         r.transform().setLocalScale({4, 4, 1});
         r.transform().setLocalEulerAngles({0, 0, 7});
         r.flipX = true;
       },
       true},
      {"short of the view's edges",
       [](SpriteRenderer& r) {
         // 16 × 9 units leave a border where the background shows, so the grade must not take this
         // one.
         r.transform().setLocalScale({2, 1.5f, 1});
       },
       false},
      {"see-through",
       [](SpriteRenderer& r) {
         r.transform().setLocalScale({3, 2.2f, 1});
         // Even a slight transparency lets the background through, so covering the view is not
         // enough.
         r.color = {1, 1, 1, 0.9f};
       },
       false},
      {"its page reused while the world is drawn",
       [](SpriteRenderer& r) {
         r.transform().setLocalScale({3, 2.2f, 1});
       },
       true, 34},
  };
  for (const BackdropCase& c : cases) {
    SCOPED_TRACE(c.name);
    BackdropShots shots;
    for (bool speck : {false, true}) {
      // Both rounds build the whole scene again, so the speck is the one thing that differs
      // between them.
      scene().clearForLoad();
      Camera& cam = addCamera({0.2f, 0.4f, 0.6f, 1});
      auto& post = cam.gameObject().addComponent<PostProcessing>();
      post.vignetteIntensity = 0.3f;
      post.saturation = 1.05f;
      SpriteRenderer& backdrop = addSprite("backdrop", patchworkSprite());
      // Puts it beneath everything but the speck, whose order is lower still.
      backdrop.sortingOrder = -100;
      c.set(backdrop);
      // The background's own colour, so it changes nothing where the backdrop lets it show.
      if (speck) addSprite("speck", solidSprite(1, 1, {51, 102, 153, 255}, 8)).sortingOrder = -200;
      // Eight of these fill a page; the pages run out after about thirty.
      for (int i = 0; i < c.bigPictures; ++i)
        addSprite("big", solidSprite(1000, 500, {static_cast<std::uint8_t>(7 * i), 90, 0, 255}, 1000),
                  {-9.0f + static_cast<float>(i % 17), i < 17 ? 4.0f : -4.0f, 0});
      // The two see-through squares overlap, so blending over an already half-covered pixel is
      // tried as well.
      for (auto [alpha, at] : {std::pair{0.3f, Vec3{-1, 0, 0}}, std::pair{0.7f, Vec3{0.5f, 0.5f, 0}}}) {
        SpriteRenderer& glass = addSprite("glass", solidSprite(3, 3, kWhite));
        glass.color = {1, 0.5f, 0.2f, alpha};
        glass.transform().setLocalPosition(at);
      }
      // The counter runs on across frames, so the frame's own calls are the difference.
      const long long before = render().canvas()->drawCalls();
      auto shot = shoot();
      ASSERT_TRUE(shot);
      (speck ? shots.underSpeck : shots.first) = shot;
      (speck ? shots.underSpeckCalls : shots.firstCalls) = render().canvas()->drawCalls() - before;
    }
    // The speck takes a call of its own; a backdrop the grade takes saves the call that draws it.
    if (c.bigPictures == 0) {
      // When the grade takes the backdrop, the speck's frame costs two calls more: one for the
      // speck and one for the backdrop's quad. Otherwise the speck is the sole difference.
      EXPECT_EQ(shots.underSpeckCalls - shots.firstCalls, c.takenByTheGrade ? 2 : 1);
    }
    // Where the world is see-through its colour was weighted by coverage before the backdrop came
    // under it, so those pixels may round the other way; everywhere else they are the same bytes.
    int worst = 0, differing = 0;
    for (int y = 0; y < shots.first->height(); ++y) {
      for (int x = 0; x < shots.first->width(); ++x) {
        const Color32 a = shots.first->pixel(x, y), b = shots.underSpeck->pixel(x, y);
        // The largest difference over the four channels, so an error in one of them is not
        // averaged away.
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        worst = std::max(worst, d);
        differing += d > 0;
      }
    }
    EXPECT_LE(worst, 1) << differing << " pixels differ";
    // Each square is 3 units, or 180 pixels, a side. The sum counts their overlap twice, so it is
    // an upper bound.
    EXPECT_LE(differing, 3 * 60 * 3 * 60 + 3 * 60 * 3 * 60) << "only under the see-through sprites";
  }
}

// ---- the grade worked out on the CPU ----------------------------------------------------------

struct CpuGradeCase {
  const char* name;
  std::function<void(PostProcessing&)> grade;
  bool backdrop;     // a turned, tinted picture covering the view, which the grade puts under
  float aspect = 0;  // 0: the window's; else a view between bars, its width no multiple of eight
};

// Each scene is shot with the grade on the CPU and then in the shader, with nothing else changed
// between the two, so a difference comes from the grade alone.
TEST_F(FrameTest, TheGradeOnTheCpuShowsWhatTheShaderShows) {
  const CpuGradeCase cases[] = {
      {"the sandbox's: a little more saturation and a dark vignette",
       [](PostProcessing& p) {
         p.saturation = 1.05f;
         p.vignetteIntensity = 0.3f;
         p.vignetteSmoothness = 0.55f;
       },
       true},
      {"tint, brightness and contrast",
       [](PostProcessing& p) {
         p.tint = {0.9f, 0.7f, 1, 1};
         p.brightness = 0.15f;
         p.contrast = 1.3f;
         p.vignetteIntensity = 0;
       },
       true},
      {"darker, grey, a red vignette with a hard edge, between bars",
       [](PostProcessing& p) {
         p.brightness = -0.4f;
         p.saturation = 0;
         p.vignetteColor = {1, 0, 0, 1};
         p.vignetteIntensity = 1;
         p.vignetteSmoothness = 0.05f;
       },
       false, 1.37f},
      {"the sandbox's over a backdrop, between bars: the rows' ends take the backdrop one pixel at a time",
       [](PostProcessing& p) {
         p.saturation = 1.05f;
         p.vignetteIntensity = 0.3f;
         p.vignetteSmoothness = 0.55f;
       },
       true, 1.37f},
      {"twice the saturation over the background colour",
       [](PostProcessing& p) {
         p.saturation = 2;
         p.vignetteIntensity = 0.6f;
         p.vignetteSmoothness = 1;
       },
       false},
  };
  for (const CpuGradeCase& c : cases) {
    SCOPED_TRACE(c.name);
    scene().clearForLoad();
    Camera& cam = addCamera({0.2f, 0.4f, 0.6f, 1});
    // At 1.37 the view is about 986 pixels wide in the 1280 window, with bars left and right.
    if (c.aspect > 0) cam.aspect = c.aspect;
    c.grade(cam.gameObject().addComponent<PostProcessing>());
    if (c.backdrop) {
      SpriteRenderer& backdrop = addSprite("backdrop", patchworkSprite());
      backdrop.sortingOrder = -100;
      backdrop.transform().setLocalScale({4, 4, 1});
      backdrop.transform().setLocalEulerAngles({0, 0, 7});
      backdrop.color = {0.8f, 0.6f, 1, 1};
    }
    // A turned picture gives slanted edges and many colours, so the two grades are compared on
    // more than flat areas.
    addSprite("crate", patchworkSprite(), {3, 1, 0}).transform().setLocalEulerAngles({0, 0, 20});
    for (auto [alpha, at] : {std::pair{0.3f, Vec3{-1, 0, 0}}, std::pair{0.7f, Vec3{-4.5f, -2.5f, 0}}}) {
      SpriteRenderer& glass = addSprite("glass", solidSprite(3, 3, kWhite));
      glass.color = {1, 0.5f, 0.2f, alpha};
      glass.transform().setLocalPosition(at);
    }
    GpuCanvas& canvas = *render().canvas();
    canvas.setGradeOnCpu(true);
    shoot();  // uploads its pictures
    // Read after the first picture. The CPU shot that follows repeats that frame, so it is kept
    // whole and adds nothing here; the shader's shot adds the one.
    const long long views = canvas.viewsKept();
    const auto cpu = shoot();
    canvas.setGradeOnCpu(false);
    const auto shader = shoot();
    canvas.setGradeOnCpu(true);
    ASSERT_TRUE(cpu && shader);
    EXPECT_EQ(canvas.viewsKept() - views, 1) << "the second frame grades the same world the other way";
    int worst = 0, differing = 0;
    for (int y = 0; y < cpu->height(); ++y) {
      for (int x = 0; x < cpu->width(); ++x) {
        const Color32 a = cpu->pixel(x, y), b = shader->pixel(x, y);
        const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
        worst = std::max(worst, d);
        differing += d > 0;
      }
    }
    EXPECT_LE(worst, 1) << differing << " pixels differ";
    // A hundredth of 1280 × 720 is 9216 pixels. The limit of 1 above would still pass a picture
    // that is off by one all over; this does not.
    EXPECT_LT(differing, cpu->width() * cpu->height() / 100) << "a rounding here and there, no more";
  }
}

// ---- a frame asking what the last one did -----------------------------------------------------

/// What a kept frame's scene holds, so each case can change one thing in it.
struct StillScene {
  // These point into the scene and last until it is next cleared, so each case fills in a new set.
  // The widget belongs to the test itself.
  Camera* camera = nullptr;
  PostProcessing* post = nullptr;
  SpriteRenderer* crate = nullptr;
  SpriteRenderer* glass = nullptr;
  FillOverlay* widget = nullptr;
};

// One change and what it should cost. A frame kept whole does not count as a kept view, so the two
// flags are not both set.
struct KeptCase {
  const char* name;
  std::function<void(StillScene&)> change;
  bool kept;
  bool viewKept = false;  // the frame is drawn, but not the graded view's world
};

// Two equal frames are shot, one thing is changed, and the counters show what the third frame
// reused. The same scene is then drawn with keeping switched off, and both pictures must match to
// the byte.
TEST_F(FrameTest, AFrameAskingWhatTheLastDidIsKeptWithItsPixelsAndAnyChangeIsDrawn) {
  const KeptCase cases[] = {
      {"nothing changes", [](StillScene&) {}, true},
      {"a sprite moves a hundredth of a pixel",
       [](StillScene& s) {
         // 0.0002 units are 0.012 pixels: too little to see, but the frame must be drawn again
         // because its input is not the same.
         s.crate->transform().setLocalPosition({1.0002f, 0.5f, 0});
       },
       false},
      {"a see-through sprite's colour", [](StillScene& s) { s.glass->color.a = 0.45f; }, false},
      {"a picture's pixels",
       [](StillScene& s) { s.crate->sprite->texture()->setPixels(std::vector<Color32>(64, kGreen)); }, false},
      {"a picture first drawn",
       [this](StillScene&) {
         addSprite("new", solidSprite(2, 2, kRed), {-4, 2, 0});
       },
       false},
      {"the vignette (the world under it is the same)", [](StillScene& s) { s.post->vignetteIntensity = 0.5f; }, false,
       true},
      {"the background",
       [](StillScene& s) {
         s.camera->backgroundColor = {0.3f, 0.3f, 0.3f, 1};
       },
       false},
      {"only a widget over the world",
       [](StillScene& s) {
         s.widget->setColor({0, 1, 0, 1});
       },
       false, true},
      {"a widget and a sprite",
       [](StillScene& s) {
         s.widget->setColor({0, 1, 0, 1});
         s.glass->color.a = 0.45f;
       },
       false},
  };
  FillOverlay widget({100, 100, 200, 120}, {1, 0, 0, 1}, 0);
  render().addOverlay(&widget);
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.name);
    scene().clearForLoad();
    StillScene still;
    // The widget outlives the cases, so a colour set by an earlier one is put back here.
    widget.setColor({1, 0, 0, 1});
    still.widget = &widget;
    still.camera = &addCamera({0.2f, 0.4f, 0.6f, 1});
    still.post = &still.camera->gameObject().addComponent<PostProcessing>();
    still.post->vignetteIntensity = 0.3f;
    still.post->saturation = 1.05f;
    addSprite("sky", solidSprite(4, 4, {120, 180, 230, 255}, 0.2f)).sortingOrder = -100;  // covers the view
    still.crate = &addSprite("crate", solidSprite(8, 8, {180, 120, 60, 255}, 8), {1, 0.5f, 0});
    still.crate->transform().setLocalEulerAngles({0, 0, 20});
    still.glass = &addSprite("glass", solidSprite(3, 3, kWhite), {-1, 0, 0});
    still.glass->color = {1, 0.5f, 0.2f, 0.3f};
    GpuCanvas& canvas = *render().canvas();
    shoot();  // uploads its pictures
    // The pictures are uploaded by now, so this frame is a settled one for the next to be compared
    // with.
    const auto before = shoot();
    // Read after the two opening frames, so the differences below belong to the frame that follows
    // the change.
    const long long kept = canvas.framesKept(), viewsKept = canvas.viewsKept();
    c.change(still);
    const auto shot = shoot();
    EXPECT_EQ(canvas.framesKept() - kept, c.kept ? 1 : 0);
    EXPECT_EQ(canvas.viewsKept() - viewsKept, c.viewKept ? 1 : 0);
    // Forces a full drawing of the same scene. Without this the frame would itself be kept and be
    // compared with its own copy.
    canvas.setKeepUnchangedFrames(false);
    const auto drawn = shoot();
    canvas.setKeepUnchangedFrames(true);
    ASSERT_TRUE(before && shot && drawn);
    ASSERT_EQ(shot->pixels().size(), drawn->pixels().size());
    int differing = 0;
    for (std::size_t i = 0; i < shot->pixels().size(); ++i) differing += !(shot->pixels()[i] == drawn->pixels()[i]);
    EXPECT_EQ(differing, 0) << "pixels of the frame against the same frame drawn afresh";
    if (c.kept) {
      EXPECT_TRUE(before->pixels() == shot->pixels());
    }
  }
  render().removeOverlay(&widget);
}

// A change to the backdrop alone, and whether the world drawn over it can be reused from the last
// frame.
struct BackdropChange {
  const char* name;
  std::function<void(SpriteRenderer&)> change;
  bool viewKept;  // the world's picture is the last frame's
};

TEST_F(FrameTest, ABackdropChangingUnderAStillWorldShowsAsItIsNow) {
  // The backdrop the grade puts under the world is not part of the world's commands, and the CPU
  // grade keeps it drawn between frames: each change must still show.
  const BackdropChange changes[] = {
      {"it moves (the world over it is the same)",
       [](SpriteRenderer& sky) {
         // At 32 × 24 units the picture still covers the view after this move, so the grade goes
         // on taking it.
         sky.transform().setLocalPosition({2, 1.5f, 0});
       },
       true},
      {"its pixels",
       [](SpriteRenderer& sky) { sky.sprite->texture()->setPixels(patchworkSprite()->texture()->pixels()); }, false},
      {"its tint",
       [](SpriteRenderer& sky) {
         // Alpha stays 1, so the backdrop remains opaque and fit for the grade to take.
         sky.color = {0.5f, 1, 0.8f, 1};
       },
       true},
  };
  for (const BackdropChange& c : changes) {
    SCOPED_TRACE(c.name);
    scene().clearForLoad();
    Camera& cam = addCamera({0.2f, 0.4f, 0.6f, 1});
    cam.gameObject().addComponent<PostProcessing>().saturation = 1.05f;
    // Its own picture, upside down, so new pixels for it are the patchwork the right way up.
    auto picture = patchworkSprite();
    std::vector<Color32> flipped = picture->texture()->pixels();
    // Rows 0, 1 and 2 change places with rows 5, 4 and 3, each 8 pixels long.
    for (int y = 0; y < 3; ++y)
      std::swap_ranges(flipped.begin() + 8 * y, flipped.begin() + 8 * y + 8, flipped.end() - 8 * (y + 1));
    picture->texture()->setPixels(flipped);
    SpriteRenderer& sky = addSprite("sky", picture);
    sky.sortingOrder = -100;
    sky.transform().setLocalScale({4, 4, 1});
    SpriteRenderer& glass = addSprite("glass", solidSprite(3, 3, kWhite));
    // Half see-through, so the backdrop must come out right beneath the world as well as beside
    // it.
    glass.color = {1, 0.5f, 0.2f, 0.5f};
    GpuCanvas& canvas = *render().canvas();
    shoot();  // uploads its pictures
    const auto before = shoot();
    const long long viewsKept = canvas.viewsKept();
    c.change(sky);
    const auto changed = shoot();
    EXPECT_EQ(canvas.viewsKept() - viewsKept, c.viewKept ? 1 : 0);
    canvas.setKeepUnchangedFrames(false);
    const auto drawn = shoot();
    canvas.setKeepUnchangedFrames(true);
    ASSERT_TRUE(before && changed && drawn);
    // Guards the test itself: had the change not been visible, the comparison below would prove
    // nothing.
    EXPECT_FALSE(before->pixels() == changed->pixels());
    EXPECT_TRUE(changed->pixels() == drawn->pixels()) << "the frame against the same frame drawn afresh";
  }
}

}  // namespace
}  // namespace pz::test
