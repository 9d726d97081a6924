// Drawing costs: a frame of many sprites on the offscreen (software) renderer, gathering and
// sorting without pixels, particle simulation and text layout.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/pictures.h"
#include "engine/render/post_processing.h"
#include "engine/render/register.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace pz {
namespace {

struct Bench {
  Bench() {
    registerRenderComponents();
    EngineConfig config;
    config.headless = true;
    config.dataPath = std::filesystem::temp_directory_path() / "plimzot-render-bench";
    config.persistentDataPath = config.dataPath;
    config.echoLog = false;
    config.seed = 1;
    engine = std::make_unique<Engine>(config);
    render = &engine->emplace<RenderSystem>(*engine);
    GameObject& cam = engine->scene().create("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
  }
  /// n crate-sized sprites scattered over the view; turned when turned is true.
  void addSprites(int n, bool turned) {
    auto sprite = spriteFromPixels(26, 26, std::vector<Color32>(26 * 26, {180, 120, 60, 255}), 32);
    for (int i = 0; i < n; ++i) {
      GameObject& obj = engine->scene().create("crate");
      obj.transform().setLocalPosition({engine->random().range(-10.0f, 10.0f), engine->random().range(-5.5f, 5.5f), 0});
      if (turned) obj.transform().setLocalEulerAngles({0, 0, engine->random().range(0.0f, 360.0f)});
      obj.addComponent<SpriteRenderer>().sprite = sprite;
    }
  }
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;
};

void BM_FrameOfSprites(benchmark::State& state) {
  Bench b;
  b.addSprites(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) b.render->renderFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfSprites)->Args({100, 0})->Args({100, 1})->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

void BM_PostProcessing(benchmark::State& state) {
  Bench b;
  auto& post = Camera::main(b.engine->scene())->gameObject().addComponent<PostProcessing>();
  post.tint = {1, 0.9f, 0.8f, 1};
  post.saturation = 0.8f;
  for (auto _ : state) b.render->renderFrame();
}
BENCHMARK(BM_PostProcessing)->Unit(benchmark::kMillisecond);

void BM_AnimateParticles(benchmark::State& state) {
  Bench b;
  for (int i = 0; i < 20; ++i) {
    GameObject& obj = b.engine->scene().create("emitter");
    auto& e = obj.addComponent<ParticleEmitter>();
    e.emissionRate = 200;
    e.maxParticles = 200;
  }
  for (int i = 0; i < 120; ++i) b.render->animate(*b.engine);  // fill up
  b.engine->clock().deltaTime = 1.0f / 60;
  for (auto _ : state) b.render->animate(*b.engine);
  state.SetItemsProcessed(state.iterations() * 20 * 200);
}
BENCHMARK(BM_AnimateParticles);

void BM_TextLayout(benchmark::State& state) {
  Bench b;
  TextStyle style;
  style.size = 28;
  const std::string text =
      "Hard impacts on a <color=red>doll</color> earn points; the best score goes to the "
      "<color=#ffcc00>leaderboard</color> when the round ends. Spawn, drag, throw and pin.";
  if (!b.render->text().available()) state.SkipWithError("no font");
  if (state.range(0) == 0) {
    for (auto _ : state) benchmark::DoNotOptimize(b.render->text().layout(text, style, 400));  // kept layout
  } else {
    int n = 0;  // a new string every time: laid out afresh
    for (auto _ : state) benchmark::DoNotOptimize(b.render->text().layout(text + std::to_string(n++), style, 400));
  }
}
BENCHMARK(BM_TextLayout)->Arg(0)->Arg(1);

}  // namespace
}  // namespace pz
