// The sandbox scene under load: 200 dolls and 1,000 props, settled and tumbling, and 500 spawns
// of the catalogue's current entry in one frame.
#include <benchmark/benchmark.h>

#include "engine/physics/rigidbody_2d.h"
#include "game/boot/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "tests/support/test_engine.h"

namespace pz {
namespace {

struct SandboxRun {
  test::TestEngine t;
  game::ItemManager* items = nullptr;
  SandboxRun() {
    game::ValueHolder::resetSettings();
    t->loadBootScene();
    t.frames(1);
    t->loadScene("Worlds/Default");
    t.frames(1);
    for (auto& o : t->scene().objects())
      if (auto* m = o->getComponent<game::ItemManager>()) items = m;
  }
  int entry(const std::string& name) const {
    for (std::size_t i = 0; i < items->Items.size(); ++i)
      if (items->Items[i].itemName == name) return static_cast<int>(i);
    return 0;
  }
  /// Spawns count copies of the named entry on a grid over the ground.
  void fill(const std::string& name, int count, float x0, float width, float y0, float step) {
    items->currentItemID = entry(name);
    const int perRow = std::max(1, static_cast<int>(width / step));
    for (int i = 0; i < count; ++i)
      items->spawnCurrent({x0 + (i % perRow) * step, y0 + (i / perRow) * step, 0}, Quat::identity());
  }
};

void populate(SandboxRun& run) {
  run.fill("Doll", 200, -10, 20, -2, 1.0f);
  run.fill("crate", 500, -10, 20, 8, 0.8f);
  run.fill("ball", 500, -10, 20, 16, 0.7f);
}

void BM_SandboxFrame_Tumbling(benchmark::State& state) {
  SandboxRun run;
  populate(run);
  run.t.frames(2);
  // Measured while everything falls, collides and piles up.
  for (auto _ : state) run.t.frames(1);
}
BENCHMARK(BM_SandboxFrame_Tumbling)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_SandboxFrame_AtRest(benchmark::State& state) {
  SandboxRun run;
  populate(run);
  run.t.frames(900);  // fifteen seconds: the pile settles and bodies fall asleep
  for (auto _ : state) run.t.frames(1);
}
BENCHMARK(BM_SandboxFrame_AtRest)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_FiveHundredSpawnsInOneFrame(benchmark::State& state) {
  SandboxRun run;
  run.items->currentItemID = run.entry("Doll");
  for (auto _ : state) {
    for (int i = 0; i < 500; ++i) run.items->spawnCurrent({float(i % 20) - 10, 20.0f + i / 20, 0}, Quat::identity());
    run.t.frames(1);  // the frame they wake, start and get their bodies in
    state.PauseTiming();
    for (GameObject* r : run.t->scene().roots())
      if (r->name() == "Doll") run.t->scene().destroy(*r);
    run.t.frames(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FiveHundredSpawnsInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace pz
