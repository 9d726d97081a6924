// Where widgets land on the window: canvas scaling, anchors, pivots, localPosition, scale, and the
// vertical layout group.
#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/vertical_layout_group.h"
#include "tests/engine/ui/widget_fixture.h"

namespace pz {
namespace {

void expectRect(const std::optional<Rect>& got, Rect want, const char* what) {
  ASSERT_TRUE(got) << what;
  EXPECT_NEAR(got->x, want.x, 0.01f) << what;
  EXPECT_NEAR(got->y, want.y, 0.01f) << what;
  EXPECT_NEAR(got->w, want.w, 0.01f) << what;
  EXPECT_NEAR(got->h, want.h, 0.01f) << what;
}

TEST(ImageFit, PreserveAspectFitsTheSpriteCentredInsideItsBox) {
  struct Case {
    const char* what;
    int w, h;
    Rect box, want;
  };
  const Case cases[] = {
      {"tall picture, wide box: bars left and right", 10, 20, {0, 0, 100, 40}, {40, 0, 20, 40}},
      {"wide picture, tall box: bars above and below", 40, 10, {10, 10, 40, 100}, {10, 55, 40, 10}},
      {"same shape: the whole box", 20, 10, {0, 0, 60, 30}, {0, 0, 60, 30}},
  };
  for (const Case& c : cases) {
    Image image;
    image.sprite = std::make_shared<Sprite>(std::make_shared<Texture>(c.w, c.h));
    image.preserveAspect = true;
    expectRect(image.fitted(c.box), c.want, c.what);
    image.preserveAspect = false;
    expectRect(image.fitted(c.box), c.box, c.what);
  }
}

TEST(CanvasSpace, ScalesByTheSmallerRatio) {
  struct Case {
    Vec2 window;
    float scale;
    Vec2 size;
  };
  const Case cases[] = {
      {{1920, 1080}, 1, {1920, 1080}},       {{1280, 720}, 2.0f / 3, {1920, 1080}},
      {{1080, 1080}, 0.5625f, {1920, 1920}},  // narrow: height gains room
      {{3840, 1080}, 1, {3840, 1080}},        // wide: width gains room
      {{0, 720}, 1, {1920, 1080}},            // no width (being minimised): the reference as it is
      {{1280, 0}, 1, {1920, 1080}},
  };
  for (const Case& c : cases) {
    const CanvasSpace s = CanvasSpace::fit(c.window, {1920, 1080});
    EXPECT_FLOAT_EQ(s.scale, c.scale) << c.window.x << "x" << c.window.y;
    EXPECT_NEAR(s.size.x, c.size.x, 0.01f);
    EXPECT_NEAR(s.size.y, c.size.y, 0.01f);
  }
  // Canvas y runs up, window y down.
  const CanvasSpace s = CanvasSpace::fit({1280, 720}, {1920, 1080});
  const Rect top = s.toWindow({0, 1080 - 150}, {300, 1080});
  EXPECT_EQ(top, (Rect{0, 0, 200, 100}));
  EXPECT_NEAR(s.toCanvas({200, 100}).y, 930, 1e-3f);
}

TEST(Placement, AnchorsPivotsPositionAndScale) {
  test::WidgetFixture t;
  GameObject& canvas = t.canvas();
  // Centre anchor and pivot, moved right and up: 1280 × 720 shows the canvas at 2/3.
  GameObject& centred = t.widget("Centred", canvas, {300, 150}, {150, 75});
  expectRect(t.ui().screenRectOf(centred), {640, 260, 200, 100}, "centred");
  // Top-left corner, pivot top-left, 30 in from both edges.
  GameObject& corner = t.widget("Corner", canvas, {300, 150}, {30, -30}, {0, 1}, {0, 1});
  expectRect(t.ui().screenRectOf(corner), {20, 20, 200, 100}, "corner");
  // Stretched over the canvas less 60 on each side.
  GameObject& panel = t.widget("Panel", canvas, {-120, -120});
  auto* r = panel.getComponent<RectTransform>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  expectRect(t.ui().screenRectOf(panel), {40, 40, 1200, 640}, "stretched");
  // A child of the panel at its bottom-right corner; the panel's scale of 2 scales the child
  // about the panel's pivot (the middle of the window).
  GameObject& child = t.widget("Child", panel, {60, 30}, {}, {1, 0}, {1, 0});
  expectRect(t.ui().screenRectOf(child), {1200, 660, 40, 20}, "child");
  panel.transform().setLocalScale({2, 2, 1});
  expectRect(t.ui().screenRectOf(child), {1760, 960, 80, 40}, "scaled child");
  // Objects outside a canvas, or inactive, have no rectangle.
  GameObject& loose = t.scene().create("Loose");
  EXPECT_FALSE(t.ui().screenRectOf(loose));
  corner.setActive(false);
  EXPECT_FALSE(t.ui().screenRectOf(corner));
}

TEST(Placement, ListMovedToMinus10000IsOffScreenAndBackAtMinus180) {
  test::WidgetFixture t;
  GameObject& canvas = t.canvas();
  GameObject& list = t.widget("VLayoutGroup", canvas, {400, 600}, {0, -180.6f});
  const auto shown = t.ui().screenRectOf(list);
  ASSERT_TRUE(shown);
  EXPECT_NEAR(shown->y, (1080 - (540 - 180.6f + 300)) * 2.0f / 3, 0.01f);
  EXPECT_LT(shown->y, 720);
  list.transform().setLocalPosition({0, -10000, 0});
  const auto hidden = t.ui().screenRectOf(list);
  ASSERT_TRUE(hidden);
  EXPECT_GT(hidden->y, 720 * 5);  // far below the window
  list.transform().setLocalPosition({0, -180.6f, 0});
  EXPECT_EQ(t.ui().screenRectOf(list), shown);
}

TEST(Placement, WorldCanvasFollowsItsObjectThroughTheCamera) {
  test::WidgetFixture t;
  GameObject& label = t.scene().create("DragText");
  auto& canvas = label.addComponent<Canvas>();
  canvas.worldSpace = true;
  canvas.pixelsPerUnit = 90;
  auto& rect = label.addComponent<RectTransform>();
  rect.size = {400, 40};
  rect.pivot = {0, 1};
  GameObject& text = t.widget("Text", label, {400, 40});
  label.transform().setPosition({2, 1, 0});
  EXPECT_FALSE(t.ui().screenRectOf(text));  // no camera, nothing seen
  t.scene().create("Main Camera").addComponent<Camera>();
  // 60 window pixels a unit, 90 reference pixels a unit: 2/3 window pixel per reference pixel.
  expectRect(t.ui().screenRectOf(text), {760, 300, 400 * 2.0f / 3, 40 * 2.0f / 3}, "world label");
  label.transform().setPosition({-1, 0, 0});
  expectRect(t.ui().screenRectOf(text), {580, 360, 400 * 2.0f / 3, 40 * 2.0f / 3}, "moved");
}

TEST(VerticalLayout, StacksActiveChildrenTopToBottom) {
  test::WidgetFixture t;
  GameObject& canvas = t.canvas();
  GameObject& group = t.widget("Group", canvas, {600, 900}, {}, {0, 1}, {0, 1});  // top-left of the canvas
  auto& layout = group.addComponent<VerticalLayoutGroup>();
  layout.padding = {15, 0, 30, 0};
  layout.spacing = 15;
  GameObject& a = t.widget("A", group, {300, 60}, {999, 999});  // the group overrides positions
  GameObject& hidden = t.widget("Hidden", group, {300, 600});
  GameObject& b = t.widget("B", group, {150, 90}, {}, {1, 0}, {0, 0});  // any anchor and pivot
  GameObject& c = t.widget("C", group, {300, 30});
  hidden.setActive(false);
  t.frames();
  // Canvas top-left is window (0, 0); window pixels are 2/3 of reference pixels.
  const float k = 2.0f / 3;
  expectRect(t.ui().screenRectOf(a), {15 * k, 30 * k, 300 * k, 60 * k}, "A");
  expectRect(t.ui().screenRectOf(b), {15 * k, 105 * k, 150 * k, 90 * k}, "B");
  expectRect(t.ui().screenRectOf(c), {15 * k, 210 * k, 300 * k, 30 * k}, "C");
  // Centred across, and children added later join at the bottom on the next frame.
  layout.childAlignment = TextAnchor::UpperCenter;
  GameObject& d = t.widget("D", group, {100, 30});
  t.frames();
  expectRect(t.ui().screenRectOf(b), {(15 + (585 - 150) / 2.0f) * k, 105 * k, 150 * k, 90 * k}, "B centred");
  expectRect(t.ui().screenRectOf(d), {(15 + (585 - 100) / 2.0f) * k, 255 * k, 100 * k, 30 * k}, "D");
  // Stretching to the inner width.
  layout.childControlWidth = true;
  t.frames();
  expectRect(t.ui().screenRectOf(d), {15 * k, 255 * k, 585 * k, 30 * k}, "D stretched");
}

}  // namespace
}  // namespace pz
