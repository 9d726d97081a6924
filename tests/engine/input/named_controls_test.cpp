// Named controller axes and buttons: smoothing, dead zone, raw D-pad, edges, unknown names, and
// the configuration file.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/input/input_fixture.h"

namespace pz {
namespace {

// Feeds stick values and button presses into Input, runs frames, and checks what comes back
// through the named axes and buttons. A value set on a controller is read after the next frame, so
// the tests set, run frames, then read, in that order. The helper below builds two axes on the
// left stick, V being a copy of H with its sign turned round; tests that do not install a
// configuration read the names of the content file instead. The last tests hand JSON to the parser
// directly, then start an engine on a file it cannot accept.
InputConfig oneStick(float deadZone, float speed) {
  InputConfig c;
  AxisConfig h;
  h.name = "H";
  h.axis = PadAxis::LeftX;
  h.deadZone = deadZone;
  h.speed = speed;
  c.axes.push_back(h);
  AxisConfig v = h;
  v.name = "V";
  v.axis = PadAxis::LeftY;
  v.invert = true;
  c.axes.push_back(v);
  return c;
}

TEST(Axes, SmoothedAxisMovesAtItsSpeedOnRealTime) {
  test::InputFixture t;
  Input& in = t.input();
  in.setConfig(oneStick(0.2f, 6));  // 6 units a second: 0.1 per 1/60 s frame
  in.setControllerConnected(1, true);
  in.setControllerAxis(1, PadAxis::LeftX, 1);
  t.frames();
  EXPECT_FLOAT_EQ(in.getAxisRaw("H"), 1);
  EXPECT_NEAR(in.getAxis("H"), 0.1f, 1e-5f);
  t.engine().clock().timeScale = 0;  // stopped game time does not freeze the stick
  // Four more frames at 0.1 each take the value from 0.1 to 0.5, although the game clock stands
  // still.
  t.frames(4);
  EXPECT_NEAR(in.getAxis("H"), 0.5f, 1e-5f);
  // Ten frames could add 1.0 to the 0.5 already there; the value must stop at the stick's 1 and
  // not run past it.
  t.frames(10);
  EXPECT_FLOAT_EQ(in.getAxis("H"), 1);
  in.setControllerAxis(1, PadAxis::LeftX, 0);
  // Letting go falls back at the same speed: 1 - 3 * 0.1 = 0.7.
  t.frames(3);
  EXPECT_NEAR(in.getAxis("H"), 0.7f, 1e-5f);
  t.frames(20);
  EXPECT_EQ(in.getAxis("H"), 0.0f);  // exactly zero again, so "not touched" can be tested
}

TEST(Axes, DeadZoneAndInversion) {
  test::InputFixture t;
  Input& in = t.input();
  // At speed 1000 one frame can cover about 16.7 units, more than the 2 between full left and full
  // right, so the smoothed value equals the raw one after a single frame.
  in.setConfig(oneStick(0.2f, 1000));
  struct Case {
    float stick;
    float h;
  };
  // What lies beyond the dead zone is stretched to the full range: 0.6 gives (0.6 - 0.2) / (1 -
  // 0.2) = 0.5. A stick exactly on the edge, at -0.2, still reads 0, and the ends stay at 1 and
  // -1.
  const Case cases[] = {{0.1f, 0}, {-0.2f, 0}, {0.6f, 0.5f}, {-0.6f, -0.5f}, {1, 1}, {-1, -1}};
  for (const Case& c : cases) {
    in.setControllerAxis(1, PadAxis::LeftX, c.stick);
    in.setControllerAxis(1, PadAxis::LeftY, c.stick);
    t.frames();
    EXPECT_NEAR(in.getAxisRaw("H"), c.h, 1e-5f) << c.stick;
    EXPECT_NEAR(in.getAxisRaw("V"), -c.h, 1e-5f) << c.stick;  // sticks report down as +
    EXPECT_NEAR(in.getAxis("H"), c.h, 1e-5f) << c.stick;
  }
}

TEST(Axes, OverrideReplacesTheStickUntilCleared) {
  test::InputFixture t;
  Input& in = t.input();
  in.setConfig(oneStick(0.2f, 6));
  // The stick is held the opposite way throughout, so the sign of the raw reading tells which
  // source is in charge.
  in.setControllerAxis(1, PadAxis::LeftX, -1);
  EXPECT_TRUE(in.setAxisOverride("H", 3));  // clamped to 1
  t.frames();
  EXPECT_FLOAT_EQ(in.getAxisRaw("H"), 1);
  // An override stands in for the stick only; smoothing still applies, hence 0.1 after one frame
  // and not 1.
  EXPECT_NEAR(in.getAxis("H"), 0.1f, 1e-5f);
  in.clearAxisOverride("H");
  t.frames();
  EXPECT_FLOAT_EQ(in.getAxisRaw("H"), -1);
  EXPECT_FALSE(in.setAxisOverride("Nope", 1));
}

TEST(ContentConfig, EveryControllerNameReadsItsOwnController) {
  test::InputFixture t;  // content/input.json
  Input& in = t.input();
  const char* suffix[] = {"", " 2", " 3"};
  for (int c = 1; c <= 3; ++c) {
    const std::string s = suffix[c - 1];
    for (const char* axis : {"Horizontal Controller", "Vertical Controller", "DPad H"})
      EXPECT_TRUE(in.hasAxis(axis + s)) << axis << s;
    for (const char* b :
         {"(A) Controller", "(B) Controller", "(X) Controller", "(Y) Controller", "Left Bumper", "Right Bumper"})
      EXPECT_TRUE(in.hasButton(b + s)) << b << s;
  }
  // The D-pad is raw: full value in the first frame; both directions cancel.
  in.pressControllerButton(2, PadButton::DPadLeft, true);
  t.frames();
  EXPECT_EQ(in.getAxis("DPad H 2"), -1);
  EXPECT_EQ(in.getAxis("DPad H"), 0);
  in.pressControllerButton(2, PadButton::DPadRight, true);
  t.frames();
  EXPECT_EQ(in.getAxisRaw("DPad H 2"), 0);
  // Right is still held, so releasing left alone moves the axis from 0 to 1 without a new press.
  in.pressControllerButton(2, PadButton::DPadLeft, false);
  t.frames();
  EXPECT_EQ(in.getAxis("DPad H 2"), 1);
  // The stick is smoothed and up is positive.
  in.setControllerAxis(3, PadAxis::LeftY, -1);
  t.frames();
  EXPECT_GT(in.getAxis("Vertical Controller 3"), 0);
  // Only bounds are checked, so the speed set in the content file can be tuned without breaking
  // this test.
  EXPECT_LT(in.getAxis("Vertical Controller 3"), 1);
  EXPECT_EQ(in.getAxis("Vertical Controller"), 0);
  // Bumpers are the shoulder buttons of their controller only.
  in.pressControllerButton(3, PadButton::RightShoulder, true);
  t.frames();
  EXPECT_TRUE(in.getButtonDown("Right Bumper 3"));
  EXPECT_FALSE(in.getButton("Right Bumper"));
}

TEST(Buttons, ControllerAndFeedGiveTheSameEdges) {
  test::InputFixture t;
  Input& in = t.input();
  struct Path {
    const char* what;
    std::function<void(bool)> press;
  };
  // Both paths press the same named button and run through the same checks. The second starts
  // clean because each round ends with a release and a frame.
  const Path paths[] = {
      {"controller", [&](bool d) { in.pressControllerButton(1, PadButton::A, d); }},
      {"feed", [&](bool d) { in.pressButton("(A) Controller", d); }},
  };
  for (const Path& p : paths) {
    p.press(true);
    t.frames();
    EXPECT_TRUE(in.getButtonDown("(A) Controller")) << p.what;
    EXPECT_TRUE(in.getButton("(A) Controller")) << p.what;
    t.frames();
    EXPECT_FALSE(in.getButtonDown("(A) Controller")) << p.what;
    EXPECT_TRUE(in.getButton("(A) Controller")) << p.what;
    p.press(false);
    t.frames();
    EXPECT_TRUE(in.getButtonUp("(A) Controller")) << p.what;
    EXPECT_FALSE(in.getButton("(A) Controller")) << p.what;
  }
  // Held by both, the button stays down until both let go.
  in.pressControllerButton(1, PadButton::B, true);
  in.pressButton("(B) Controller", true);
  // The pad lets go before a frame has run, so from here the feed alone holds the button down.
  in.pressControllerButton(1, PadButton::B, false);
  t.frames();
  EXPECT_TRUE(in.getButton("(B) Controller"));
  EXPECT_FALSE(in.pressButton("No Such Button", true));
}

TEST(Buttons, UnpluggingReleasesWhatWasHeld) {
  test::InputFixture t;
  Input& in = t.input();
  in.setControllerConnected(1, true);
  in.pressControllerButton(1, PadButton::X, true);
  in.setControllerAxis(1, PadAxis::LeftX, 1);
  t.frames();
  EXPECT_EQ(in.controllerCount(), 1);
  EXPECT_TRUE(in.getButton("(X) Controller"));
  // Neither the button nor the stick was let go beforehand: the disconnect itself has to produce
  // the release edge and bring the axis to zero.
  in.setControllerConnected(1, false);
  t.frames();
  EXPECT_EQ(in.controllerCount(), 0);
  EXPECT_TRUE(in.getButtonUp("(X) Controller"));
  EXPECT_EQ(in.getAxisRaw("Horizontal Controller"), 0);
}

TEST(Names, UnknownNameIsOneErrorAndReadsZero) {
  test::InputFixture t;
  Input& in = t.input();
  EXPECT_EQ(in.getAxis("Horizontal"), 0);
  EXPECT_EQ(in.getAxisRaw("Horizontal"), 0);
  EXPECT_FALSE(in.getButton("Fire1"));
  EXPECT_FALSE(in.getButtonDown("Fire1"));
  t.frames(3);
  // The quotes belong to the search, so a message about "Horizontal Controller" would not be
  // counted. Two reads of the name must still leave one line.
  EXPECT_EQ(t.errorsContaining("\"Horizontal\""), 1);
  EXPECT_EQ(t.errorsContaining("\"Fire1\""), 1);
}

TEST(ConfigFile, FaultsNameTheirPlace) {
  struct Case {
    const char* json;
    const char* fragment;
  };
  // The fragments are mostly paths into the JSON, with entries counted from 0. An axis that gives
  // neither a stick nor buttons is reported at its missing "negative".
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "expected an object"},
      {R"({"axis": []})", "/axis: unknown setting"},
      {R"({"axes": [{"name": "H", "axis": "sideways"}]})", "/axes/0/axis"},
      {R"({"axes": [{"name": "H"}]})", "/axes/0/negative"},
      {R"({"axes": [{"name": "H", "axis": "leftx", "negative": "a", "positive": "b"}]})", "not both"},
      {R"({"axes": [{"name": "H", "axis": "leftx", "deadZone": 1.5}]})", "/axes/0/deadZone"},
      {R"({"buttons": [{"name": "B", "button": "a", "controller": 4}]})", "/buttons/0/controller"},
      {R"({"buttons": [{"name": "", "button": "a"}]})", "/buttons/0/name"},
      {R"({"axes": [{"name": "X", "axis": "leftx"}], "buttons": [{"name": "X", "button": "a"}]})", "named twice"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputConfig::parse(c.json, error)) << c.json;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.json << " gave: " << error;
  }
  std::string error;
  const auto ok =
      InputConfig::parse(R"({"axes": [{"name": "D", "negative": "dpleft", "positive": "dpright"}]})", error);
  ASSERT_TRUE(ok) << error;
  EXPECT_FALSE(ok->axes[0].smooth);  // button pairs are raw unless asked
}

TEST(ConfigFile, BrokenFileIsOneErrorLineAndNoControls) {
  const auto dir = std::filesystem::temp_directory_path() / "plimzot-input-broken";
  std::filesystem::create_directories(dir);
  // The stream is a temporary, closed at the end of this statement, so the text is on disk before
  // the engine looks for it.
  std::ofstream(dir / "input.json") << "{ \"axes\": [ {\"name\": 3} ] }";
  EngineConfig config;
  config.headless = true;
  config.dataPath = dir;
  config.persistentDataPath = dir / "data";
  config.echoLog = false;
  Engine engine(config);
  Input& in = engine.emplace<Input>(engine);
  EXPECT_TRUE(engine.log().contains("/axes/0/name"));
  EXPECT_FALSE(in.hasAxis("Horizontal Controller"));
  engine.runFrame(1.0f / 60);
  EXPECT_EQ(in.getAxis("Horizontal Controller"), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace pz
