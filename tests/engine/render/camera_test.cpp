// Camera conversions, letterboxing and which camera is the main one.

#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

// Checks the conversion between window pixels and world units, the letterboxed view inside the
// window, and the choice of main camera. The CameraMath tests call the static functions with every
// input given; the CameraTest ones go through cameras in a scene, which take the window size from
// the render system. Screen y runs down and world y up, and a screen point's z is its distance in
// front of the camera.
void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Some of these points fall in the bars of some windows, such as (0, 0) in the square one. They
// must convert back as well, so nothing may be clamped to the view.
TEST(CameraMath, ScreenAndWorldRoundTripAtManyWindowShapes) {
  const Vec2 windows[] = {{1280, 720}, {1920, 1080}, {1000, 1000}, {2560, 720}, {640, 960}};
  const Vec3 cameras[] = {{0, 0, -10}, {3.5f, -2, -10}};
  const Vec3 screens[] = {{0, 0, 0}, {640, 360, 0}, {123, 456, 0}, {1279, 719, 5}};
  for (Vec2 w : windows)
    for (Vec3 cam : cameras)
      for (Vec3 s : screens) {
        const Vec3 world = Camera::screenToWorld(s, cam, 6, 16.0f / 9, w);
        expectNear(Camera::worldToScreen(world, cam, 6, 16.0f / 9, w), s);
      }
}

TEST(CameraMath, TheCentreOfTheViewIsTheCameraAndDepthZeroIsTheCameraPlane) {
  const Vec3 world = Camera::screenToWorld({640, 360, 0}, {1, 2, -10}, 6, 16.0f / 9, {1280, 720});
  expectNear(world, {1, 2, -10});
  // The top-left of the window is 6 units up and 6 × 16/9 units left.
  expectNear(Camera::screenToWorld({0, 0, 0}, {0, 0, -10}, 6, 16.0f / 9, {1280, 720}), {-32.0f / 3, 6, -10});
  // Depth 10 from a camera at z = -10 lands on the world plane z = 0.
  expectNear(Camera::screenToWorld({0, 0, 10}, {0, 0, -10}, 6, 16.0f / 9, {1280, 720}), {-32.0f / 3, 6, 0});
}

TEST(CameraMath, LetterboxedViewportKeepsTheAspect) {
  struct Case {
    Vec2 window;
    Rect expected;
    float aspect = 16.0f / 9;
  };
  // In the square window the view is 1000 / (16/9) = 562.5 high, leaving (1000 - 562.5) / 2 =
  // 218.75 above it. A window without width gives an empty rectangle.
  const Case cases[] = {
      {{1280, 720}, {0, 0, 1280, 720}},
      {{1000, 1000}, {0, 218.75f, 1000, 562.5f}},
      {{2000, 720}, {360, 0, 1280, 720}},
      {{0, 720}, {}},
      {{1000, 1000}, {0, 0, 1000, 1000}, 1},  // a square view fills a square window
      {{1200, 600}, {200, 0, 800, 600}, 4.0f / 3},
      {{1280, 720}, {0, 0, 1280, 720}, 0},  // no aspect given: 16:9
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aspect);
    const Rect r = Camera::viewportFor(c.window, c.aspect);
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.w, c.expected.w);
    EXPECT_FLOAT_EQ(r.h, c.expected.h);
  }
  // The same screen point inside the view maps to the same world point whatever the bars.
  const Vec3 cam{0, 0, -10};
  const Vec3 topLeftWide = Camera::screenToWorld({360, 0, 0}, cam, 6, 16.0f / 9, {2000, 720});
  const Vec3 topLeftSquare = Camera::screenToWorld({0, 218.75f, 0}, cam, 6, 16.0f / 9, {1000, 1000});
  expectNear(topLeftWide, {-32.0f / 3, 6, -10});
  expectNear(topLeftSquare, {-32.0f / 3, 6, -10});
}

using CameraTest = RenderFixture;

TEST_F(CameraTest, MainCameraConvertsWithTheWindowSize) {
  Camera& cam = addCamera({}, {2, 1});
  expectNear(cam.screenToWorld({640, 360, 0}), {2, 1, -10});
  // The camera is not told of the new size, so it has to look it up when converting.
  render().setWindowSize(1000, 1000);
  expectNear(cam.screenToWorld({500, 500, 0}), {2, 1, -10});
  expectNear(cam.screenToWorld({0, 218.75f, 0}), {2 - 32.0f / 3, 7, -10});
  expectNear(cam.worldToScreen({2, 1, 0}), {500, 500, 10});
  // The view's 12 units cover its own 562.5 pixels, not the window's 1000.
  EXPECT_NEAR(cam.unitsPerPixel(), 12 / 562.5f, 1e-6f);
}

TEST_F(CameraTest, ACameraInTheWorldPlaneMovesToDepthMinusTen) {
  GameObject& obj = scene().create("cam");
  obj.transform().setLocalPosition({1, 1, 0});
  Camera& cam = obj.addComponent<Camera>();
  // Adding the component moves the object itself, so sprites at z = 0 end up in front of the
  // camera and not level with it.
  EXPECT_FLOAT_EQ(obj.transform().position().z, -10);
  EXPECT_FLOAT_EQ(cam.screenToWorld({0, 0, 0}).z, -10);
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirst) {
  EXPECT_EQ(Camera::main(scene()), nullptr);
  Camera& plain = scene().create("a").addComponent<Camera>();
  EXPECT_EQ(Camera::main(scene()), &plain);
  // This camera is created later, so it wins by its tag and not by its place in the order.
  Camera& tagged = addCamera();
  EXPECT_EQ(Camera::main(scene()), &tagged);
  tagged.setEnabled(false);
  EXPECT_EQ(Camera::main(scene()), &plain);
  plain.gameObject().setActive(false);
  EXPECT_EQ(Camera::main(scene()), nullptr);
}

}  // namespace
}  // namespace pz::test
