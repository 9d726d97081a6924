// Drawing costs: frames of many sprites through the GPU path (upright against turned, measured
// frame by frame alternately), post-processing, particle simulation and text layout. Each drawn
// frame is waited for (finishDrawing), so a time holds the GPU's work and not just its queueing.
// These scenes stand still, so every frame is drawn afresh (not kept as the last one again): the
// figures are the cost of drawing them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "bench/support/profile_counters.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/gpu_canvas.h"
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
    if (render->canvas()) render->canvas()->setKeepUnchangedFrames(false);
    GameObject& cam = engine->scene().create("Main Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
  }
  /// n crate-sized sprites scattered over the view; turned when turned is true. The places are the
  /// same either way (the angle is drawn for every sprite), so two benches differ only in the turn.
  void addSprites(int n, bool turned) {
    auto sprite = spriteFromPixels(26, 26, std::vector<Color32>(26 * 26, {180, 120, 60, 255}), 32);
    for (int i = 0; i < n; ++i) {
      GameObject& obj = engine->scene().create("crate");
      const float x = engine->random().range(-10.0f, 10.0f), y = engine->random().range(-5.5f, 5.5f);
      const float angle = engine->random().range(0.0f, 360.0f);
      obj.transform().setLocalPosition({x, y, 0});
      if (turned) obj.transform().setLocalEulerAngles({0, 0, angle});
      obj.addComponent<SpriteRenderer>().sprite = sprite;
    }
  }
  /// Draws a frame and waits for it; milliseconds, and the triangles it drew.
  double drawFrame(long long& triangles) {
    const long long before = render->canvas() ? render->canvas()->triangles() : 0;
    const auto start = std::chrono::steady_clock::now();
    render->renderFrame();
    render->finishDrawing();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    triangles = render->canvas() ? render->canvas()->triangles() - before : 0;
    return ms;
  }
  std::unique_ptr<Engine> engine;
  RenderSystem* render = nullptr;
};

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

void BM_FrameOfSprites(benchmark::State& state) {
  Bench b;
  if (!b.render->canvas()) state.SkipWithError("nothing to draw with");
  b.addSprites(static_cast<int>(state.range(0)), state.range(1) != 0);
  long long triangles = 0;
  for (auto _ : state) b.drawFrame(triangles);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameOfSprites)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

/// The same sprites in the same places, upright in one engine and turned in another, drawn frame
/// by frame alternately; fails when the two drew different numbers of triangles.
void BM_TurnedAgainstUpright(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Bench upright, turned;
  if (!upright.render->canvas() || !turned.render->canvas()) state.SkipWithError("nothing to draw with");
  upright.addSprites(n, false);
  turned.addSprites(n, true);
  std::vector<double> uprightMs, turnedMs;
  long long uprightTriangles = 0, turnedTriangles = 0;
  for (auto _ : state) {
    uprightMs.push_back(upright.drawFrame(uprightTriangles));
    turnedMs.push_back(turned.drawFrame(turnedTriangles));
  }
  if (uprightTriangles != turnedTriangles) state.SkipWithError("the two sides drew different triangles");
  state.counters["upright_ms"] = median(uprightMs);
  state.counters["turned_ms"] = median(turnedMs);
  state.counters["ratio"] = median(turnedMs) / median(uprightMs);
  bench::reportCores(state);
  state.counters["triangles"] = static_cast<double>(turnedTriangles);
}
BENCHMARK(BM_TurnedAgainstUpright)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_PostProcessing(benchmark::State& state) {
  Bench b;
  auto& post = Camera::main(b.engine->scene())->gameObject().addComponent<PostProcessing>();
  post.tint = {1, 0.9f, 0.8f, 1};
  post.saturation = 0.8f;
  long long triangles = 0;
  for (auto _ : state) b.drawFrame(triangles);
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
