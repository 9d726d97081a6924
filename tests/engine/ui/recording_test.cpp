// Recording a run's input (--record) and replaying it (--script): a replay must show the game
// exactly the input the recorded run saw, frame by frame, whichever device it came from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/script_player.h"

namespace pz {
namespace {

// One headless engine with an Input and a ScriptPlayer, used for both halves of a round trip: with
// an empty script and a record path it records what the test feeds, and with parsed events and no
// path it replays them. Seed and frame time are the same in both, so the strings from frame() can
// be compared directly.
struct InputRun {
  explicit InputRun(std::vector<ScriptEvent> script, std::optional<std::filesystem::path> record = {}) {
    EngineConfig config;
    config.headless = true;
    config.frameTime = 1.0f / 60;
    config.dataPath = std::filesystem::path(PZ_SOURCE_DIR) / "content";
    config.persistentDataPath = std::filesystem::temp_directory_path() / "plimzot-recording-test";
    config.seed = 77;
    config.echoLog = false;
    config.recordFile = std::move(record);
    engine = std::make_unique<Engine>(config);
    engine->emplace<ScriptPlayer>(*engine, std::move(script));
    input = &engine->emplace<Input>(*engine);
  }
  /// What the game can read of the input this frame, as text.
  std::string frame() {
    // The frame runs before anything is read, so input fed since the last call shows up in this
    // string, press and release edges included.
    engine->runFrame(1.0f / 60);
    std::ostringstream s;
    // Each key adds three digits: held, went down, went up. A stays first because the test of the
    // unwritable file reads the first three characters as its flags.
    for (Key k : {Key::A, Key::Q, Key::Space, Key::Backspace, Key::LeftShift})
      s << input->getKey(k) << input->getKeyDown(k) << input->getKeyUp(k);
    for (int b = 0; b < kMouseButtonCount; ++b)
      s << input->getMouseButton(b) << input->getMouseButtonDown(b) << input->getMouseButtonUp(b);
    s << " " << input->mousePosition().x << "," << input->mousePosition().y << " wheel " << input->mouseWheel().x << ","
      << input->mouseWheel().y << " text [" << input->typedText() << "] edits " << input->textEdits().size();
    s << " axis " << input->getAxis("Horizontal Controller") << " " << input->getAxisRaw("Vertical Controller") << " "
      << input->getAxis("DPad H");
    s << " button " << input->getButton("(A) Controller") << input->getButtonDown("(A) Controller")
      << input->getButtonUp("(A) Controller");
    return s.str();
  }
  std::unique_ptr<Engine> engine;
  Input* input = nullptr;
};

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Recording, AReplayShowsTheGameTheInputOfTheRecordedRunFrameByFrame) {
  const auto file = std::filesystem::temp_directory_path() / "plimzot-recording-test.txt";
  std::vector<std::string> seen;
  {
    InputRun a({}, file);
    Input& in = *a.input;
    // Each step feeds the devices before one frame; fed between frames, input joins the next frame.
    const std::vector<std::function<void()>> steps = {
        [&] {
          in.setMousePosition({100.25f, 200.125f});
          in.pressKey(Key::A, true);
        },
        [&] {
          // A is still held from the step before, so this frame takes a second press without a
          // release between, then the release.
          in.pressKey(Key::A, true, true);
          in.pressKey(Key::A, false);
          in.pressKey(Key::Q, true);
        },
        [&] {
          // Down and up fall between the same two frames, so the recording must keep both changes,
          // in order, on one frame.
          in.pressMouseButton(0, true);
          in.pressMouseButton(0, false);
          in.scrollMouse({0, -1.5f});
        },
        [&] {
          // Quotes, a backslash, a line break and # also have a meaning in script text, so this
          // string comes back unchanged only if the recording escapes them.
          in.typeText("say \"hi\"\\\n#x\t");
          in.pressKey(Key::Backspace, true);
        },
        [&] {
          in.touchDown(7, {10, 20});
          in.touchDown(8, {30, 40});
        },
        [&] {
          in.touchMove(7, {11, 21});
          in.touchMove(7, {15, 21});  // along one axis only
          in.touchUp(8);
        },
        [&] {
          in.touchUp(7);
          in.pressMouseButton(3, true);
        },
        [&] {
          in.setControllerConnected(1, true);
          in.setControllerAxis(1, PadAxis::LeftX, 0.734f);
        },
        [&] {
          in.setControllerAxis(1, PadAxis::LeftY, -1);
          in.pressControllerButton(1, PadButton::DPadRight, true);
        },
        [&] { in.pressControllerButton(1, PadButton::A, true); },
        [&] {
          // The button is held before and after this step; a recorder that compared states once a
          // frame would miss the release and new press.
          in.pressControllerButton(1, PadButton::A, false);
          in.pressControllerButton(1, PadButton::A, true);
        },
        [&] {
          // The controller goes away while its stick, DPad and A button are still in use, and the
          // replay must read the same afterwards.
          in.setControllerConnected(1, false);
          in.pressKey(Key::Space, true);
        },
        [] {},
        [] {},
    };
    // The last two steps feed nothing, which also compares frames where only earlier input can
    // still have an effect.
    for (auto& step : steps) {
      step();
      seen.push_back(a.frame());
    }
    a.engine->shutdown();
  }
  const std::string recording = readText(file);
  EXPECT_NE(recording.find("# seed: 77"), std::string::npos) << recording;
  // This is the float 1.0f / 60 in nine significant digits, enough to read back the identical
  // value.
  EXPECT_NE(recording.find("# frame time: 0.0166666675"), std::string::npos) << recording;
  // There are fourteen steps and one frame for each, so the quit belongs to frame 14.
  EXPECT_NE(recording.find("14 quit"), std::string::npos) << recording;

  std::string error;
  auto events = parseScript(recording, file.string(), error);
  ASSERT_TRUE(events) << error;
  ASSERT_TRUE(validateScript(*events, error)) << error;
  InputRun b(*events);
  // Nothing is fed to b by hand; its input comes from the parsed events alone.
  for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(b.frame(), seen[i]) << "frame " << i + 1;
  EXPECT_TRUE(b.engine->quitting());
  std::filesystem::remove(file);
}

TEST(Recording, AFileThatCannotBeWrittenIsAnErrorLineAndTheRunGoesOn) {
  InputRun a({}, std::filesystem::path("/nonexistent-folder/rec.txt"));
  // The error is looked for before any frame has run, so opening the file has to fail during
  // construction.
  EXPECT_TRUE(a.engine->log().contains("[error] cannot write the input recording /nonexistent-folder/rec.txt"));
  a.input->pressKey(Key::A, true);
  // Held and went down, but not went up: input still works without a recording.
  EXPECT_EQ(a.frame().substr(0, 3), "110");
}

}  // namespace
}  // namespace pz
