// Engine core costs: the update pass, spawning templates, unloading a big scene, finding by name.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <fstream>

#include "bench/support/profile_counters.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace pz {
namespace {

// A component with almost no work of its own, so a frame full of them mostly shows what the update
// pass costs. The field names given in fields() are the keys the template JSON below uses, such as
// "speed".
class Spinner : public ComponentOf<Spinner> {
 public:
  float angle = 0;
  float speed = 1;
  void update() override { angle += speed * engine().clock().deltaTime; }
  void fields(Fields& f) override { f("angle", angle)("speed", speed); }
};

struct BenchEngine {
  // The process id in the name keeps two bench runs at the same time out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("pz-bench-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;
  BenchEngine() {
    ComponentRegistry::global().add<Spinner>("Spinner");
    std::filesystem::create_directories(dir / "data/templates");
    EngineConfig c;
    c.headless = true;
    c.dataPath = dir / "data";
    c.persistentDataPath = dir / "save";
    c.echoLog = false;
    engine = std::make_unique<Engine>(c);
  }
  ~BenchEngine() {
    // The engine goes first because its data and save folders lie inside dir, which is deleted
    // next.
    engine.reset();
    std::filesystem::remove_all(dir);
  }
};

void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
  BenchEngine b;
  for (int i = 0; i < 10000; ++i) b.engine->scene().create("o" + std::to_string(i)).addComponent<Spinner>();
  // One untimed frame runs before the profile is cleared, so first-frame work stays out of the
  // reported figures.
  b.engine->runFrame(1.0f / 60);
  b.engine->profile().reset();
  for (auto _ : state) b.engine->runFrame(1.0f / 60);
  bench::reportProfile(state, b.engine->profile());
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_Spawn1000CopiesOfA10ObjectTemplate(benchmark::State& state) {
  BenchEngine b;
  std::string children;
  // Nine children plus the root make the ten objects of the template. The comma is put before each
  // child but the first, which keeps the JSON array valid.
  for (int i = 0; i < 9; ++i)
    children += std::string(i ? "," : "") + R"({"name": "part)" + std::to_string(i) +
                R"(", "transform": {"position": [0, 1]}, "components": [{"kind": "Spinner", "speed": 2}]})";
  std::ofstream(b.dir / "data/templates/Doll.json")
      << R"({"name": "Doll", "components": [{"kind": "Spinner"}], "children": [)" << children << "]}";
  // The template file has to be written before this lookup. A null result ends the run here,
  // before the loop dereferences it.
  GameObject* tpl = b.engine->content().getTemplate("Doll");
  if (!tpl) {
    state.SkipWithError("template did not load");
    return;
  }
  for (auto _ : state) {
    // Copies are laid out 50 to a row by integer division: i = 123 lands at x = 23, y = 2.
    for (int i = 0; i < 1000; ++i) b.engine->scene().spawn(*tpl, {float(i % 50), float(i / 50), 0}, Quat::identity());
    state.PauseTiming();
    // Clearing up happens with the timer paused. Flushing the removals here means that the next
    // iteration does not spawn on top of the previous thousand copies.
    for (GameObject* r : b.engine->scene().roots()) b.engine->scene().destroy(*r);
    b.engine->scene().flushRemovals();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Spawn1000CopiesOfA10ObjectTemplate)->Unit(benchmark::kMillisecond);

// A scene of 200,000 objects, named and tagged alike in groups as spawned items are, unloaded by a
// scene load: the frame that clears it.
void BM_UnloadSceneOf200kObjects(benchmark::State& state) {
  BenchEngine b;
  std::filesystem::create_directories(b.dir / "data/scenes");
  std::ofstream(b.dir / "data/scenes/Empty.json") << R"({"objects": []})";
  for (auto _ : state) {
    state.PauseTiming();
    // 20,000 roots with nine limbs each give the 200,000 objects. They are rebuilt untimed in each
    // iteration, since the load clears them.
    for (int i = 0; i < 20000; ++i) {
      GameObject& root = b.engine->scene().create("Doll");
      root.setTag("Item");
      for (int j = 0; j < 9; ++j) b.engine->scene().create("limb", &root).addComponent<Spinner>();
    }
    // Cleared in each iteration, so Load_ms read after the loop covers the last iteration only,
    // while the benchmark's own time covers all three.
    b.engine->profile().reset();
    state.ResumeTiming();
    b.engine->loadScene("Empty");
    b.engine->runFrame(1.0f / 60);
  }
  state.counters["Load_ms"] = b.engine->profile().meanMs("Load");
  state.SetItemsProcessed(state.iterations() * 200000);
}
BENCHMARK(BM_UnloadSceneOf200kObjects)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindOneNameAmong10k(benchmark::State& state) {
  BenchEngine b;
  for (int i = 0; i < 10000; ++i) b.engine->scene().create("object" + std::to_string(i));
  // The name looked for belongs to the 7,778th object created. DoNotOptimize keeps the compiler
  // from dropping a search whose result is unused.
  for (auto _ : state) benchmark::DoNotOptimize(b.engine->scene().find("object7777"));
}
BENCHMARK(BM_FindOneNameAmong10k);

}  // namespace
}  // namespace pz
