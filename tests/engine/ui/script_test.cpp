// The input script: validation before start, events applied on their frame like device input,
// and errors that name the script line.
#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/render/camera.h"
#include "tests/engine/ui/widget_fixture.h"

namespace pz {
namespace {

// Parses text a test expects to be well formed. A parse error fails the test without stopping it,
// and the empty list returned then keeps the caller from reading an empty optional.
std::vector<ScriptEvent> parse(const std::string& text) {
  std::string error;
  auto events = parseScript(text, "test", error);
  EXPECT_TRUE(events) << error;
  return events ? *events : std::vector<ScriptEvent>{};
}

TEST(ScriptValidation, BadKeyNamesAreRefusedNamingTheLine) {
  struct Case {
    const char* script;
    bool ok;
    const char* fragment;
  };
  const Case cases[] = {
      {"1 key down A\n2 key up A\n", true, ""},
      {"# comment\n1 key down Space\n\n3 key down space\n", false, "line 4"},
      {"1 key down RightAlt\n2 key down Ctrl\n", false, "\"Ctrl\""},
      {"1 mouse down left\n1 axis Whatever 1\n1 click Nowhere\n", true, ""},  // checked when played
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(validateScript(parse(c.script), error), c.ok) << c.script;
    // An empty fragment is found in any string, so this line tests something only for the refused
    // scripts.
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

// Frame and line numbers agree here, one bad event to each. The fixture parses the script but does
// not call validateScript, which is how the unknown key gets as far as being played. A count of 1
// also shows that an error is not repeated on later frames.
TEST(ScriptPlay, EventsThatCannotBeAppliedAreErrorsNamingTheLine) {
  test::WidgetFixture t(
      "1 click Canvas/Missing\n2 axis Sideways 1\n3 button down Jump\n4 mouse world 1 2\n5 key down Nope\n");
  t.frames(6);
  EXPECT_EQ(t.errorsContaining("script line 1: no active object \"Canvas/Missing\""), 1);
  EXPECT_EQ(t.errorsContaining("script line 2: no axis named \"Sideways\""), 1);
  EXPECT_EQ(t.errorsContaining("script line 3: no button named \"Jump\""), 1);
  EXPECT_EQ(t.errorsContaining("script line 4: no camera"), 1);
  EXPECT_EQ(t.errorsContaining("script line 5: no key named \"Nope\""), 1);
}

TEST(ScriptPlay, EdgesMatchDirectFeeding) {
  // The same presses, once from a script and once fed by code between frames, seen by a component.
  class KeyProbe : public ComponentOf<KeyProbe> {
   public:
    std::vector<std::string> seen;
    void update() override {
      // The order of these checks fixes the order of entries within one frame: "right 3" comes
      // before "A2 3".
      Input& in = *engine().get<Input>();
      const auto f = std::to_string(engine().clock().frameCount);
      if (in.getKeyDown(Key::Space)) seen.push_back("down " + f);
      if (in.getKeyUp(Key::Space)) seen.push_back("up " + f);
      if (in.getMouseButtonDown(1)) seen.push_back("right " + f);
      if (in.getButtonDown("(A) Controller 2")) seen.push_back("A2 " + f);
      if (in.getAxisRaw("DPad H") != 0) seen.push_back("axis " + f);
    }
  };
  // The release for frame 4 is written ahead of the events for frame 3, so the test also shows
  // that events go by frame number and not by their order in the text.
  test::WidgetFixture scripted(
      "2 key down Space\n4 key up Space\n3 mouse down right\n3 button down \"(A) Controller 2\"\n5 axis \"DPad H\" "
      "-1\n");
  auto& a = scripted.scene().create("Probe").addComponent<KeyProbe>();
  scripted.frames(6);

  test::WidgetFixture fed;
  auto& b = fed.scene().create("Probe").addComponent<KeyProbe>();
  // Input fed after n frames is seen in frame n + 1, so one empty frame comes first to put the
  // Space press on frame 2.
  fed.frames(1);
  fed.input().pressKey(Key::Space, true);
  fed.frames(1);
  fed.input().pressMouseButton(1, true);
  fed.input().pressButton("(A) Controller 2", true);
  fed.frames(1);
  fed.input().pressKey(Key::Space, false);
  fed.frames(1);
  // The override is set once and holds, which is why both of the next frames report the axis.
  fed.input().setAxisOverride("DPad H", -1);
  fed.frames(2);
  EXPECT_EQ(a.seen, (std::vector<std::string>{"down 2", "right 3", "A2 3", "up 4", "axis 5", "axis 6"}));
  EXPECT_EQ(a.seen, b.seen);
}

TEST(ScriptPlay, MouseWorldGoesThroughTheMainCamera) {
  test::WidgetFixture t("1 mouse world 0 0\n2 mouse world 3 -3\n3 mouse move 10 20\n");
  t.scene().create("Main Camera").addComponent<Camera>();
  t.frames();
  // The world origin falls on the centre of the 1280 × 720 window.
  EXPECT_EQ(t.input().mousePosition(), (Vec2{640, 360}));
  t.frames();
  // 12 units tall in 720 pixels: 60 pixels a unit.
  EXPECT_NEAR(t.input().mousePosition().x, 640 + 180, 0.01f);
  // Window y grows downwards: world y −3 is 3 × 60 = 180 pixels below the centre, at 540.
  EXPECT_NEAR(t.input().mousePosition().y, 360 + 180, 0.01f);
  t.frames();
  EXPECT_EQ(t.input().mousePosition(), (Vec2{10, 20}));
}

TEST(ScriptPlay, ClickOnAWorldObjectPressesAtItsPosition) {
  test::WidgetFixture t("1 click Crate\n");
  t.scene().create("Main Camera").addComponent<Camera>();
  t.scene().create("Crate").transform().setPosition({-2, 1, 0});
  // A click is spread over two frames, the press on the script's frame and the release on the one
  // after. The crate at (−2, 1) lies at 640 − 120 = 520 and 360 − 60 = 300.
  t.frames();
  EXPECT_TRUE(t.input().getMouseButtonDown(0));
  EXPECT_NEAR(t.input().mousePosition().x, 640 - 120, 0.01f);
  EXPECT_NEAR(t.input().mousePosition().y, 360 - 60, 0.01f);
  t.frames();
  EXPECT_TRUE(t.input().getMouseButtonUp(0));
}

TEST(ScriptPlay, ScreenshotAndQuit) {
  // The process id keeps parallel runs of the suite in other build trees off this file.
  const auto file =
      std::filesystem::temp_directory_path() / ("plimzot-ui-script-shot-" + std::to_string(::getpid()) + ".png");
  // A file left by an earlier run with the same process id would make the check for its existence
  // pass without a screenshot.
  std::filesystem::remove(file);
  test::WidgetFixture t(std::string("2 screenshot ") + file.string() + "\n3 quit\n");
  t.frames(2);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(t.engine().quitting());
  t.frames(1);
  EXPECT_TRUE(t.engine().quitting());
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace pz
