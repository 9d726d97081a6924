// Removing a body that carries many shapes: its children's colliders all sit on it, as a build
// of the editor's or a pile welded under one object does. The whole body going, and the children
// going while the body stays, for two sizes: a removal that is linear takes four times as long
// for four times the shapes.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace {

using namespace pz;

struct ShapesUnderOneBody {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plimzot-bench-removal-" + std::to_string(::getpid()));
  std::unique_ptr<Engine> engine;

  ShapesUnderOneBody() {
    EngineConfig config;
    config.headless = true;
    config.frameTime = 0.02f;
    config.dataPath = dir;
    config.persistentDataPath = dir;
    config.echoLog = false;
    engine = std::make_unique<Engine>(config);
    engine->emplace<PhysicsWorld>(*engine, PhysicsSettings{});
  }
  ~ShapesUnderOneBody() {
    engine.reset();
    std::filesystem::remove_all(dir);
  }

  GameObject& build(int shapes) {
    GameObject& root = engine->scene().create("holder");
    root.addComponent<Rigidbody2D>({.gravityScale = 0});
    for (int i = 0; i < shapes; ++i) {
      GameObject& part = engine->scene().create("part", &root);
      part.transform().setLocalPosition({float(i % 100), float(i / 100), 0});
      part.addComponent<BoxCollider2D>();
    }
    engine->runFrame(0.02f);
    return root;
  }
};

// range(0): shapes; range(1): 0 removes the whole body, 1 only its children.
void BM_RemoveBodyOfManyShapes(benchmark::State& state) {
  ShapesUnderOneBody world;
  const int shapes = static_cast<int>(state.range(0));
  const bool childrenOnly = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    GameObject& root = world.build(shapes);
    state.ResumeTiming();
    if (childrenOnly)
      for (GameObject* part : root.transform().children()) world.engine->scene().destroy(*part);
    else world.engine->scene().destroy(root);
    world.engine->scene().flushRemovals();
    state.PauseTiming();
    world.engine->scene().destroy(root);
    world.engine->scene().flushRemovals();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * shapes);
}
BENCHMARK(BM_RemoveBodyOfManyShapes)
    ->ArgNames({"shapes", "children_only"})
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
