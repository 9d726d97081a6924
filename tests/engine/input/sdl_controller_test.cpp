// The keys SDL reports, named as the game names them; a game controller as SDL reports it, in a windowed run: a virtual
// pad (SDL's own, no device needed) plugged in, its stick pushed half way, read through the named axes of input.json.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_sdl.h"

namespace pz::test {
namespace {

TEST(SdlKeys, EachRangeAndNamedKeyMapsToItsOwnKey) {
  struct Case {
    SDL_Keycode sym;
    std::optional<Key> key;
  };
  const Case cases[] = {
      {SDLK_a, Key::A},
      {SDLK_z, Key::Z},
      {SDLK_0, Key::Digit0},
      {SDLK_9, Key::Digit9},
      {SDLK_F1, Key::F1},
      {SDLK_F12, Key::F12},
      {SDLK_KP_1, Key::Keypad1},
      {SDLK_KP_9, Key::Keypad9},
      {SDLK_SPACE, Key::Space},
      {SDLK_ESCAPE, Key::Escape},
      {SDLK_RETURN, Key::Return},
      {SDLK_LSHIFT, Key::LeftShift},
      {SDLK_CAPSLOCK, Key::CapsLock},
      {SDLK_F13, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(InputSdl::keyFromSdl(c.sym), c.key) << SDL_GetKeyName(c.sym);
}

TEST(SdlController, AVirtualPadsStickReachesTheNamedAxisInTheStickRange) {
  EngineConfig config;
  config.headless = false;
  config.frameTime = 1.0f / 60;
  config.dataPath = std::filesystem::path(PZ_SOURCE_DIR) / "content";
  config.persistentDataPath = std::filesystem::temp_directory_path() / "plimzot-input-sdl-test";
  config.echoLog = false;
  Engine engine(config);
  Input& input = engine.emplace<Input>(engine);
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) GTEST_SKIP() << "no controller support in this SDL";
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  if (index < 0) GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
  engine.runFrame(1.0f / 60);
  SDL_Joystick* pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
  ASSERT_NE(pad, nullptr) << "the game opened the pad it was given";
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 16384);  // half way right
  for (int i = 0; i < 3; ++i) engine.runFrame(1.0f / 60);
  // Half way is past the 0.19 dead zone and stretched back to the full range beyond it.
  EXPECT_NEAR(input.getAxisRaw("Horizontal Controller"), (0.5f - 0.19f) / (1 - 0.19f), 0.01f);
  EXPECT_EQ(input.getAxisRaw("Horizontal Controller 2"), 0) << "the second player's pad is not plugged in";
  EXPECT_EQ(input.controllerCount(), 1);
  // Unplugged with its stick still pushed: the stick no longer counts.
  SDL_JoystickDetachVirtual(index);
  for (int i = 0; i < 3; ++i) engine.runFrame(1.0f / 60);
  EXPECT_EQ(input.getAxisRaw("Horizontal Controller"), 0) << "an unplugged pad moves nothing";
  EXPECT_EQ(input.controllerCount(), 0);
}

// Paste and copy go through the system clipboard once the window's video subsystem is up.
TEST(SdlClipboard, TextSetIsTheTextRead) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
  InputSdl::setClipboardText("crate \xc3\xa9");
  EXPECT_EQ(InputSdl::clipboardText(), std::optional<std::string>("crate \xc3\xa9"));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace pz::test
