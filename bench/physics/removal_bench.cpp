// Removing many fixtures at once: a body that carries many shapes (its children's colliders all
// sit on it, as a build of the editor's does), the whole body going or only its children; and one
// shape of many pieces (a traced picture) going with its object, as static scenery or listed
// before its body. Two sizes each: a removal that is linear takes four times as long for four
// times the fixtures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider_2d.h"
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

// range(0): pieces; range(1): 0 static scenery, 1 the shape listed before its object's body.
void BM_RemoveShapeOfManyPieces(benchmark::State& state) {
  ShapesUnderOneBody world;
  const int pieces = static_cast<int>(state.range(0));
  std::vector<Vec2> comb = {{0, 0}, {float(pieces), 0}};  // a tooth is a piece
  for (int i = pieces; i > 0; --i) {
    comb.push_back({float(i) - 0.5f, 2});
    comb.push_back({float(i) - 1, 1});
  }
  for (auto _ : state) {
    state.PauseTiming();
    GameObject& o = world.engine->scene().create("picture");
    o.addComponent<PolygonCollider2D>({.points = comb});
    if (state.range(1)) o.addComponent<Rigidbody2D>({.gravityScale = 0});
    world.engine->runFrame(0.02f);
    state.ResumeTiming();
    world.engine->scene().destroy(o);
    world.engine->scene().flushRemovals();
  }
  state.SetItemsProcessed(state.iterations() * pieces);
}
BENCHMARK(BM_RemoveShapeOfManyPieces)
    ->ArgNames({"pieces", "with_body"})
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
