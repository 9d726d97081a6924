// A normal (windowed) run, on SDL's dummy video driver as CTest sets it: the window opens, every
// frame draws, screenshots work, and window events reach the system.

#include <SDL.h>

#include "engine/render/register.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

// Has its own engine because RenderFixture runs headless. The component types are registered
// before the engine is built, and render_ is a plain pointer to the system emplaced in the engine,
// usable as long as engine_ lives.
class WindowTest : public ::testing::Test {
 protected:
  WindowTest() {
    registerRenderComponents();
    EngineConfig config;
    config.headless = false;
    config.frameTime = 1.0f / 60;
    config.dataPath = PZ_DATA_DIR;
    config.persistentDataPath = std::filesystem::temp_directory_path() / "plimzot-render-window";
    config.echoLog = false;
    engine_ = std::make_unique<Engine>(config);
    render_ = &engine_->emplace<RenderSystem>(*engine_);
  }
  std::unique_ptr<Engine> engine_;
  RenderSystem* render_ = nullptr;
};

TEST_F(WindowTest, OpensAWindowThatDrawsEveryFrame) {
  // Skips instead of failing, since whether a window can open depends on the machine's video
  // driver.
  if (!render_->hasWindow()) GTEST_SKIP() << "no video driver that opens windows here";
  EXPECT_NE(render_->window(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(render_->window()), "Plimzot");
  EXPECT_EQ(render_->windowSize(), (Vec2{1280, 720}));
  EXPECT_TRUE(SDL_GetWindowFlags(render_->window()) & SDL_WINDOW_RESIZABLE);

  GameObject& cam = engine_->scene().create("Main Camera");
  cam.addComponent<Camera>().backgroundColor = {0, 1, 0, 1};
  for (int i = 0; i < 3; ++i) engine_->runFrame(1.0f / 60);
  // No screenshot has been asked for yet, so all three draws come from the window's ordinary
  // frames.
  EXPECT_EQ(render_->framesDrawn(), 3);

  const auto file = engine_->persistentDataPath() / "window.png";
  engine_->requestScreenshot(file);
  engine_->runFrame(1.0f / 60);
  auto shot = loadPicture(file, engine_->log());
  ASSERT_TRUE(shot);
  // The centre of the 1280 × 720 picture; near() allows each channel to be off by 8.
  EXPECT_TRUE(near(shot->pixel(640, 360), kGreen));
}

TEST_F(WindowTest, WindowEventsQuitAndToggleFullscreen) {
  if (!render_->hasWindow()) GTEST_SKIP() << "no video driver that opens windows here";
  // Zeroed first, so the fields not set here, such as the key repeat flag, have known values.
  // Events are handed straight to the system and do not pass through SDL's queue.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F11;
  render_->handleWindowEvent(key);
  EXPECT_TRUE(render_->fullscreen());
  render_->handleWindowEvent(key);
  EXPECT_FALSE(render_->fullscreen());

  // Checked before the close event, so that the true below is that event's doing.
  EXPECT_FALSE(engine_->quitting());
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  render_->handleWindowEvent(close);
  EXPECT_TRUE(engine_->quitting());
}

}  // namespace
}  // namespace pz::test
