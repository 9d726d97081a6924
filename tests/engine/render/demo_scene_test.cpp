// The drawing demo scene from the built data folder: it loads cleanly and shows its parts.

#include "engine/core/content.h"
#include "engine/core/scene.h"
#include "engine/render/animator.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/register.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

TEST(RenderDemo, LoadsAndDraws) {
  registerRenderComponents();
  EngineConfig config;
  config.headless = true;
  config.dataPath = PZ_DATA_DIR;
  config.persistentDataPath = std::filesystem::temp_directory_path() / "plimzot-render-demo";
  config.seed = 3;
  config.echoLog = false;
  Engine engine(config);
  engine.emplace<RenderSystem>(engine);
  engine.loadScene("Demo/Render");
  for (int i = 0; i < 40; ++i) engine.runFrame(1.0f / 60);
  for (const auto& line : engine.log().recent()) EXPECT_EQ(line.rfind("[error]", 0), std::string::npos) << line;

  auto* flames = engine.scene().find("Fireplace/Flames");
  ASSERT_NE(flames, nullptr);
  EXPECT_GT(flames->getComponent<ParticleEmitter>()->particleCount(), 5);
  auto* bouncer = engine.scene().find("Bouncer");
  ASSERT_NE(bouncer, nullptr);
  EXPECT_TRUE(bouncer->getComponent<Animator>()->isPlaying());

  const auto file = config.persistentDataPath / "render_demo.png";
  engine.requestScreenshot(file);
  engine.runFrame(1.0f / 60);
  auto shot = loadPicture(file, engine.log());
  ASSERT_TRUE(shot);
  // Many colours: sprites, particles, line and vignette, not a flat background.
  std::set<std::uint32_t> colours;
  for (const Color32& c : shot->pixels()) colours.insert(c.r << 16 | c.g << 8 | c.b);
  EXPECT_GT(colours.size(), 50u);
}

}  // namespace
}  // namespace pz::test
