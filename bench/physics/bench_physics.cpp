// The physics pair: the engine (scene objects with a transform, a Rigidbody2D, a BoxCollider2D, a
// SpriteRenderer and one component with an update hook) against a raw Box2D world copied from the
// engine's own before the first step. Both are stepped in the same loop, frame by frame in turn;
// each side's median frame and their ratio are the figures, and the run fails when the two worlds
// end on different world hashes, since then they did not do the same work.

#include <benchmark/benchmark.h>

#include <box2d/box2d.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>
#include <unistd.h>
#include <vector>

#include "bench/support/profile_counters.h"
#include "engine/core/assets.h"
#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"
#include "tests/support/raw_world.h"

namespace {

using namespace pz;

constexpr float kStep = 0.02f;
constexpr int kWarmUpFrames = 60;  // untimed, before the timed frames; the pile is still moving after them
constexpr int kTimedFrames = 150;
constexpr float kBox = 0.5f;  // 16 pixels at 32 per metre
constexpr float kSpacing = 0.52f;

/// Stands for the game's per-frame logic on every body; here it only counts.
class Ticker : public ComponentOf<Ticker> {
 public:
  long long ticks = 0;
  void update() override { ++ticks; }
};

/// A pile of boxes over a ground slab, in the engine.
struct EnginePile {
  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
  PhysicsWorld* physics = nullptr;

  explicit EnginePile(int count) {
    dir = std::filesystem::temp_directory_path() / ("plimzot-bench-physics-" + std::to_string(::getpid()));
    EngineConfig config;
    config.headless = true;
    config.frameTime = kStep;
    config.dataPath = dir;
    config.persistentDataPath = dir;
    config.echoLog = false;
    engine = std::make_unique<Engine>(config);
    physics = &engine->emplace<PhysicsWorld>(*engine, PhysicsSettings{});
    const int columns = count >= 5000 ? 100 : 40;
    GameObject& ground = engine->scene().create("ground");
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider2D>({.size = {2 * columns * kSpacing, 1}});
    const int px = static_cast<int>(kBox * 32);
    auto sprite = std::make_shared<Sprite>(
        std::make_shared<Texture>(px, px, std::vector<Color32>(px * px, Color32{180, 120, 60, 255})), 32.0f);
    for (int i = 0; i < count; ++i) {
      const int col = i % columns, row = i / columns;
      // Every other row shifted by a quarter box, so the pile does not stand as neat towers.
      const float shift = (row % 2) * kBox * 0.25f;
      GameObject& o = engine->scene().create("crate");
      o.transform().setLocalPosition({(col - columns / 2) * kSpacing + shift, 0.3f + row * kSpacing, 0});
      o.addComponent<SpriteRenderer>().sprite = sprite;
      o.addComponent<Rigidbody2D>();
      o.addComponent<BoxCollider2D>();
      o.addComponent<Ticker>();
    }
  }
  ~EnginePile() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PhysicsPair(benchmark::State& state) {
  EnginePile pile(static_cast<int>(state.range(0)));
  test::RawWorld raw(*pile.physics);
  const PhysicsSettings& s = pile.physics->settings();
  std::vector<double> engineMs, rawMs;
  auto both = [&](bool timed) {
    ProfileTimer timer;
    auto engineFrame = [&] {
      timer.lap();
      pile.engine->runFrame(kStep);
      if (timed) engineMs.push_back(timer.lap());
    };
    auto rawFrame = [&] {
      raw.mirrorStep(*pile.physics);
      timer.lap();
      raw.step(kStep, s.velocityIterations, s.positionIterations);
      if (timed) rawMs.push_back(timer.lap());
      raw.mirrorSleep(*pile.physics);
    };
    // The raw side takes each step as the engine took it (swept bodies, parts) and puts to sleep
    // what the engine found settled after it, so in each frame it steps right after the engine.
    engineFrame();
    rawFrame();
  };
  for (int i = 0; i < kWarmUpFrames; ++i) both(false);
  pile.engine->profile().reset();
  for (auto _ : state) both(true);
  bench::reportProfile(state, pile.engine->profile());
  const std::uint64_t engineHash = worldHash(pile.physics->box2d());
  const std::uint64_t rawHash = worldHash(raw.world());
  state.counters["engine_ms"] = median(engineMs);
  state.counters["raw_ms"] = median(rawMs);
  // Beside the engine's own physics.step_ms: the step inside the engine should cost what the raw one does.
  state.counters["raw_mean_ms"] = std::accumulate(rawMs.begin(), rawMs.end(), 0.0) / static_cast<double>(rawMs.size());
  state.counters["ratio"] = median(engineMs) / median(rawMs);
  // Counters are doubles: the hashes' top 52 bits survive.
  state.counters["engine_hash"] = static_cast<double>(engineHash >> 12);
  state.counters["raw_hash"] = static_cast<double>(rawHash >> 12);
  int awake = 0;
  for (b2Body* b = pile.physics->box2d().GetBodyList(); b; b = b->GetNext()) awake += b->IsAwake();
  state.counters["awake"] = awake;
  if (engineHash != rawHash) state.SkipWithError("the engine and the raw world end on different world hashes");
}

BENCHMARK(BM_PhysicsPair)->Arg(1000)->Arg(5000)->Iterations(kTimedFrames)->Unit(benchmark::kMillisecond);

}  // namespace
