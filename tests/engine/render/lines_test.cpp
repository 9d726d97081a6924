// Line renderers: their point list and how they show.

#include "engine/render/line_renderer.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

using LineTest = RenderFixture;

TEST_F(LineTest, PointsCanBeCountedSetAndRead) {
  auto& line = scene().create("line").addComponent<LineRenderer>();
  EXPECT_EQ(line.positionCount(), 0);
  line.setPositionCount(2);
  line.setPosition(0, {1, 2, 0});
  line.setPosition(1, {3, 4, 0});
  EXPECT_EQ(line.getPosition(1), (Vec3{3, 4, 0}));
  line.setPosition(2, {9, 9, 9});
  EXPECT_TRUE(loggedError("no point 2"));
  EXPECT_EQ(line.positionCount(), 2);
  line.setPositionCount(-1);
  EXPECT_EQ(line.positionCount(), 0);
  EXPECT_EQ(line.getPosition(0), (Vec3{}));
}

TEST_F(LineTest, ShowsBetweenItsPointsWhileEnabled) {
  addCamera();
  auto& line = scene().create("line").addComponent<LineRenderer>();
  line.setPositions({{-5, 0, 0}, {5, 0, 0}});
  line.startWidth = line.endWidth = 0.5f;
  line.startColor = line.endColor = {1, 0, 0, 1};
  auto shot = shoot();
  EXPECT_TRUE(near(shot->pixel(640, 360), kRed));
  EXPECT_TRUE(near(shot->pixel(640 - 270, 360 + 10), kRed)) << "half a unit wide: 30 pixels";
  EXPECT_TRUE(near(shot->pixel(640, 360 + 25), kBlue));
  EXPECT_TRUE(near(shot->pixel(640 + 330, 360), kBlue)) << "ends at its last point";

  line.useWorldSpace = false;
  line.transform().setLocalPosition({0, 3, 0});
  shot = shoot();
  EXPECT_TRUE(near(shot->pixel(640, 360 - 180), kRed)) << "local points follow the object";
  EXPECT_TRUE(near(shot->pixel(640, 360), kBlue));

  line.setEnabled(false);
  EXPECT_TRUE(near(shoot()->pixel(640, 180), kBlue));
}

// Lines are drawn where the camera sees them, wherever it stands; a wide one whose points are all
// just off the view still shows the part of its width that reaches in.
TEST_F(LineTest, FollowsTheCameraAndAWideOneReachesInFromOffTheView) {
  addCamera({0, 0, 1, 1}, {3, 2});
  auto& line = scene().create("line").addComponent<LineRenderer>();
  line.setPositions({{-2, 2, 0}, {8, 2, 0}});  // through the camera's centre
  line.startWidth = line.endWidth = 0.5f;
  line.startColor = line.endColor = {1, 0, 0, 1};
  auto shot = shoot();
  EXPECT_TRUE(near(shot->pixel(640, 360), kRed)) << describe(shot->pixel(640, 360));
  EXPECT_TRUE(near(shot->pixel(640, 360 - 60), kBlue));
  // The view reaches 6 units below the camera, to y = -4; the line lies 0.2 under that, 1 wide.
  line.setPositions({{-2, -4.2f, 0}, {8, -4.2f, 0}});
  line.startWidth = line.endWidth = 1;
  shot = shoot();
  EXPECT_TRUE(near(shot->pixel(640, 715), kRed)) << describe(shot->pixel(640, 715));
}

TEST_F(LineTest, ColourAndWidthRunFromStartToEnd) {
  addCamera({0, 0, 0, 1});
  auto& line = scene().create("line").addComponent<LineRenderer>();
  line.setPositions({{-5, 0, 0}, {0, 0, 0}, {0, 5, 0}});  // a corner
  line.startWidth = 0.2f;
  line.endWidth = 1;
  line.startColor = {1, 0, 0, 1};
  line.endColor = {0, 0, 1, 1};
  auto shot = shoot();
  const Color32 start = shot->pixel(640 - 290, 360), end = shot->pixel(640, 360 - 290);
  EXPECT_GT(start.r, 200);
  EXPECT_LT(start.b, 60);
  EXPECT_GT(end.b, 200);
  EXPECT_LT(end.r, 60);
  EXPECT_GT(shot->pixel(640 + 25, 360 - 290).b, 200) << "wide at the end";
  EXPECT_LT(shot->pixel(640 - 290, 360 - 10).r, 40) << "narrow at the start";
}

}  // namespace
}  // namespace pz::test
