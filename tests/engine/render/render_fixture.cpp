/*
 * Sets up an engine in a temporary folder of its own and turns frames into pictures that tests can
 * inspect. The constructor makes the folder, registers the render components and then creates the
 * engine and its render system. A test adds a camera and sprites, and shoot draws one frame and
 * loads the file it wrote. The free functions make simple sprites and compare or print colours.
 */
#include "tests/engine/render/render_fixture.h"

#include <atomic>
#include <unistd.h>

#include "engine/render/register.h"

namespace pz::test {

RenderFixture::RenderFixture() {
  // The process id separates runs and the counter separates fixtures within one run, so no two
  // share a folder.
  static std::atomic<int> counter{0};
  dir_ = std::filesystem::temp_directory_path() /
         ("plimzot-render-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  // Process ids are reused, so a folder left by an earlier run may bear the same name.
  std::filesystem::remove_all(dir_);
  std::filesystem::create_directories(dir_ / "sprites");
  registerRenderComponents();
  EngineConfig config;
  config.headless = true;
  config.dataPath = dir_;
  config.persistentDataPath = dir_ / "persistent";
  // A fixed seed makes random numbers repeat from run to run.
  config.seed = 7;
  config.echoLog = false;
  engine_ = std::make_unique<Engine>(config);
  // The engine owns the render system; render_ only points to it and is valid as long as engine_
  // lives.
  render_ = &engine_->emplace<RenderSystem>(*engine_);
}

RenderFixture::~RenderFixture() {
  // The engine goes first, while its folder still exists. The error code form of remove_all keeps
  // a failed clean-up from throwing out of the destructor.
  engine_.reset();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

Camera& RenderFixture::addCamera(Color background, Vec2 at) {
  GameObject& obj = scene().create("Main Camera");
  obj.setTag("MainCamera");
  obj.transform().setLocalPosition({at.x, at.y, -10});
  Camera& cam = obj.addComponent<Camera>();
  cam.backgroundColor = background;
  return cam;
}

SpriteRenderer& RenderFixture::addSprite(const std::string& name, std::shared_ptr<Sprite> sprite, Vec3 at) {
  GameObject& obj = scene().create(name);
  obj.transform().setLocalPosition(at);
  auto& r = obj.addComponent<SpriteRenderer>();
  r.sprite = std::move(sprite);
  return r;
}

std::shared_ptr<Texture> RenderFixture::shoot() {
  // Numbered names give each shot its own file, so a test can take several and none overwrites
  // another.
  const auto file = dir_ / ("shot" + std::to_string(shots_++) + ".png");
  // The request comes before the frame because that frame writes the picture.
  engine_->requestScreenshot(file);
  engine_->runFrame(1.0f / 60);
  return loadPicture(file, engine_->log());
}

void RenderFixture::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->runFrame(1.0f / 60);
}

bool RenderFixture::loggedError(const std::string& fragment) const {
  for (const auto& line : engine_->log().recent())
    if (line.rfind("[error]", 0) == 0 && line.find(fragment) != std::string::npos) return true;
  return false;
}

std::shared_ptr<Sprite> solidSprite(int w, int h, Color32 c, float pixelsPerUnit) {
  return spriteFromPixels(w, h, std::vector<Color32>(static_cast<std::size_t>(w * h), c), pixelsPerUnit);
}

std::shared_ptr<Sprite> redGreenSprite() {
  std::vector<Color32> pixels;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) pixels.push_back(x < 2 ? kRed : kGreen);
  return spriteFromPixels(4, 2, std::move(pixels), 1);
}

bool near(Color32 a, Color32 b, int tolerance) {
  // Channels are compared as int, so 3 against 10 gives -7 and then 7 instead of wrapping round.
  auto close = [&](int x, int y) { return std::abs(x - y) <= tolerance; };
  return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

std::string describe(Color32 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

}  // namespace pz::test
