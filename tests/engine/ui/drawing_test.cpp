// What the canvases draw: blocks of colour where their rectangles are, canvases in sorting order,
// pictures stretched, mirrored and nine-sliced, text coloured by its markup, a caret in a focused
// field. Checked on the pixels of a screenshot.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/pictures.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/widget_fixture.h"

namespace pz {
namespace {

struct Shot {
  std::shared_ptr<Texture> pixels;
  /// Pixels in the window rectangle r for which test holds.
  int count(Rect r, const std::function<bool(Color32)>& test) const {
    int n = 0;
    for (int y = int(r.y); y < int(r.bottom()); ++y)
      for (int x = int(r.x); x < int(r.right()); ++x)
        if (test(pixels->pixel(x, y))) ++n;
    return n;
  }
};

Shot screenshot(test::WidgetFixture& t, const char* name) {
  const auto file = t.folder() / name;
  t.engine().requestScreenshot(file);
  t.frames();
  Shot s{loadPicture(file, t.engine().log())};
  EXPECT_TRUE(s.pixels) << file;
  std::filesystem::remove(file);
  return s;
}

bool near(Color32 c, int r, int g, int b) {
  return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40;
}

GameObject& block(test::WidgetFixture& t, const char* name, GameObject& parent, Vec2 size, Vec2 pos, Color c) {
  GameObject& w = t.widget(name, parent, size, pos);
  w.addComponent<Image>().color = c;
  return w;
}

TEST(Drawing, BlocksLandOnTheirRectanglesInCanvasOrder) {
  test::WidgetFixture t;
  GameObject& top = t.canvas("Top", 5);  // made first, drawn last
  GameObject& bottom = t.canvas("Bottom", 0);
  GameObject& back = block(t, "Back", bottom, {0, 0}, {}, {0, 0, 0, 1});
  back.getComponent<RectTransform>()->anchorMin = {0, 0};
  back.getComponent<RectTransform>()->anchorMax = {1, 1};
  block(t, "Red", bottom, {300, 300}, {-150, 0}, {1, 0, 0, 1});  // window 440..640 × 260..460
  block(t, "Blue", top, {300, 300}, {0, 0}, {0, 0, 1, 1});       // window 540..740 × 260..460
  const Shot s = screenshot(t, "plimzot-ui-blocks.png");
  ASSERT_TRUE(s.pixels);
  auto red = [](Color32 c) { return near(c, 255, 0, 0); };
  auto blue = [](Color32 c) { return near(c, 0, 0, 255); };
  EXPECT_EQ(s.count({445, 265, 90, 190}, red), 90 * 190);
  EXPECT_EQ(s.count({545, 265, 190, 190}, blue), 190 * 190);  // the overlap is blue: Top is above
  EXPECT_EQ(s.count({0, 0, 430, 720}, red), 0);
  EXPECT_EQ(s.count({750, 0, 530, 720}, blue), 0);
}

/// A picture of w × h whose pixel (x, y) is colour(x, y).
std::shared_ptr<Sprite> picture(int w, int h, const std::function<Color32(int, int)>& colour) {
  std::vector<Color32> px;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) px.push_back(colour(x, y));
  return spriteFromTexture(std::make_shared<Texture>(w, h, std::move(px)));
}

TEST(Drawing, PicturesAreStretchedMirroredAndNineSliced) {
  test::WidgetFixture t;
  GameObject& canvas = t.canvas();
  const Color32 red{255, 0, 0, 255}, blue{0, 0, 255, 255}, green{0, 255, 0, 255};
  auto isRed = [](Color32 c) { return near(c, 255, 0, 0); };
  auto isBlue = [](Color32 c) { return near(c, 0, 0, 255); };
  auto isGreen = [](Color32 c) { return near(c, 0, 255, 0); };
  // Left half red, right half blue; window 140..340 and 740..940 × 310..410.
  const auto halves = picture(8, 1, [&](int x, int) { return x < 4 ? red : blue; });
  t.widget("Plain", canvas, {300, 150}, {-600, 0}).addComponent<Image>().sprite = halves;
  auto& mirrored = t.widget("Mirrored", canvas, {300, 150}, {300, 0}).addComponent<Image>();
  mirrored.sprite = halves;
  mirrored.flipX = true;
  // A red ring two pixels wide round a green middle; window 440..640 × 310..410, a 20-pixel border.
  auto& sliced = t.widget("Sliced", canvas, {300, 150}, {-150, 0}).addComponent<Image>();
  sliced.sprite = picture(6, 6, [&](int x, int y) { return x < 2 || x > 3 || y < 2 || y > 3 ? red : green; });
  sliced.sliceBorder = 2;
  sliced.sliceScale = 15;
  const Shot s = screenshot(t, "plimzot-ui-pictures.png");
  ASSERT_TRUE(s.pixels);
  EXPECT_EQ(s.count({145, 315, 70, 90}, isRed), 70 * 90);
  EXPECT_EQ(s.count({265, 315, 70, 90}, isBlue), 70 * 90);
  EXPECT_EQ(s.count({745, 315, 70, 90}, isBlue), 70 * 90) << "mirrored: blue on the left";
  EXPECT_EQ(s.count({865, 315, 70, 90}, isRed), 70 * 90);
  EXPECT_EQ(s.count({443, 313, 12, 12}, isRed), 144) << "a corner";
  EXPECT_EQ(s.count({625, 395, 12, 12}, isRed), 144) << "the opposite corner";
  EXPECT_EQ(s.count({443, 350, 12, 20}, isRed), 240) << "the left edge keeps its width";
  EXPECT_EQ(s.count({470, 340, 140, 40}, isGreen), 140 * 40) << "the middle stretches";
}

TEST(Drawing, MarkupColoursItsSpanOnly) {
  test::WidgetFixture t;
  if (!t.render().text().available()) GTEST_SKIP() << "no font";
  GameObject& canvas = t.canvas();
  GameObject& back = block(t, "Back", canvas, {1920, 1080}, {}, {0, 0, 0, 1});
  (void)back;
  GameObject& label = t.widget("Label", canvas, {1500, 150});  // window 140..1140 × 310..410
  auto& text = label.addComponent<Text>();
  text.text = "<color=#00ff00>GGGGGGGG</color>WWWWWWWW";
  text.fontSize = 90;
  text.color = Color::white();
  text.wrap = false;
  const Shot s = screenshot(t, "plimzot-ui-markup.png");
  ASSERT_TRUE(s.pixels);
  auto green = [](Color32 c) { return c.g > 180 && c.r < 80 && c.b < 80; };
  auto white = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  // The green run comes first, the white run after it.
  const float split = 140 + t.render().text().advance("GGGGGGGG", 60);
  EXPECT_GT(s.count({140, 310, split - 140, 100}, green), 200);
  EXPECT_EQ(s.count({140, 310, split - 140, 100}, white), 0);
  EXPECT_GT(s.count({split, 310, 1140 - split, 100}, white), 200);
  EXPECT_EQ(s.count({split, 310, 1140 - split, 100}, green), 0);
}

// A label sits where its anchor says inside its box: left, centred or right; top, middle or bottom.
TEST(Drawing, TextSitsWhereItsAnchorPutsIt) {
  struct Case {
    TextAnchor anchor;
    int column, row;  // 0, 1, 2: left / centre / right, top / middle / bottom
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, 0, 0}, {TextAnchor::MiddleCenter, 1, 1}, {TextAnchor::LowerRight, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column * 3 + c.row);
    test::WidgetFixture t;
    if (!t.render().text().available()) GTEST_SKIP() << "no font";
    GameObject& canvas = t.canvas();
    GameObject& box = block(t, "Box", canvas, {900, 300}, {}, {0, 0, 0, 1});  // window 340..940 × 260..460
    auto& label = t.widget("Label", box, {900, 300}).addComponent<Text>();
    label.text = "WWWW";
    label.fontSize = 60;
    label.color = {1, 1, 1, 1};
    label.alignment = c.anchor;
    const Shot s = screenshot(t, "plimzot-ui-anchor.png");
    ASSERT_TRUE(s.pixels);
    int left = 10000, right = -1, top = 10000, bottom = -1;
    for (int y = 260; y < 460; ++y)
      for (int x = 340; x < 940; ++x)
        if (near(s.pixels->pixel(x, y), 255, 255, 255)) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, left) << "the label shows";
    const float free = 600 - (right - left), freeY = 200 - (bottom - top);
    EXPECT_NEAR(left - 340, free * 0.5f * c.column, 0.1f * free + 4);
    EXPECT_NEAR(top - 260, freeY * 0.5f * c.row, 0.25f * freeY + 6);
  }
}

TEST(Drawing, FocusedFieldShowsItsSelectionThenACaretAfterItsText) {
  test::WidgetFixture t;
  if (!t.render().text().available()) GTEST_SKIP() << "no font";
  GameObject& canvas = t.canvas();
  GameObject& obj = block(t, "Field", canvas, {600, 90}, {}, {1, 1, 1, 1});  // window 440..840 × 330..390
  auto& shown = t.widget("Text", obj, {600, 90}).addComponent<Text>();
  shown.alignment = TextAnchor::MiddleLeft;
  shown.fontSize = 45;
  auto& field = obj.addComponent<InputField>();
  field.textComponent.reset(&shown);
  field.caretBlinkRate = 0;
  field.caretColor = {1, 0, 0, 1};
  field.setTextWithoutNotify("abc");
  auto redColumn = [](Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; };
  Shot before = screenshot(t, "plimzot-ui-caret0.png");
  ASSERT_TRUE(before.pixels);
  EXPECT_EQ(before.count({440, 330, 400, 60}, redColumn), 0);
  field.selectionColor = {0, 1, 0, 1};
  auto green = [](Color32 c) { return c.g > 200 && c.r < 60 && c.b < 60; };
  const float x = 440 + t.render().text().advance("abc", 30);
  // Gaining focus selects the text: the selection is shown over it, and no caret.
  field.activateInputField();
  Shot selected = screenshot(t, "plimzot-ui-caret1.png");
  ASSERT_TRUE(selected.pixels);
  EXPECT_GT(selected.count({442, 346, x - 444, 28}, green), int((x - 444) * 28 * 0.9f));
  EXPECT_EQ(selected.count({x + 3, 330, 840 - x - 3, 60}, green), 0);
  EXPECT_EQ(selected.count({440, 330, 400, 60}, redColumn), 0);
  // End drops the selection; the caret stands after the text.
  t.input().pressKey(Key::End, true);
  Shot after = screenshot(t, "plimzot-ui-caret2.png");
  ASSERT_TRUE(after.pixels);
  EXPECT_GT(after.count({x - 2, 330, 6, 60}, redColumn), 20);
  // As tall as a line and centred on the field, as the text is: nothing of it above or below.
  const float margin = (60 - t.render().text().lineHeight(30)) / 2;
  ASSERT_GT(margin, 3);
  EXPECT_EQ(after.count({x - 2, 330, 6, margin - 1.5f}, redColumn), 0);
  EXPECT_EQ(after.count({x - 2, 390 - margin + 1.5f, 6, margin - 1.5f}, redColumn), 0);
  EXPECT_EQ(after.count({440, 330, x - 445, 60}, redColumn), 0);
  EXPECT_EQ(after.count({440, 330, 400, 60}, green), 0);
}

}  // namespace
}  // namespace pz
