// The sandbox's power tools at scale, every frame drawn: undo of deleting a doll and of a sweep of
// 100 props; saving and loading a world of 200 dolls and 1,000 props (with the file's size); the
// memory 200 undo steps of such a world hold; and the frame at 4x beside the frame at 1x with
// 1,000 props.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <filesystem>

#include "bench/support/profile_counters.h"
#include "bench/support/sandbox_run.h"
#include "engine/core/small_blocks.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/power/FastForward.h"
#include "game/power/UndoRedo.h"
#include "game/power/WorldDocument.h"
#include "game/power/WorldFiles.h"

namespace pz {
namespace {

using bench::SandboxRun;

/// The sandbox's undo history and world files.
game::UndoRedo& history(SandboxRun& run) { return *game::UndoRedo::of(run.t.engine()); }
game::WorldFiles& files(SandboxRun& run) { return *run.t->scene().findComponent<game::WorldFiles>(); }

/// 200 dolls and 1,000 props (crates and balls), left to settle for two seconds.
void populate(SandboxRun& run) {
  run.populate();
  history(run).forget();
  run.t.frames(120);
}

// The blocks the scene keeps for reuse count as free, as the heap's own free blocks do.
std::size_t heapInUse() { return mallinfo2().uordblks - blocks::idleBytes(); }

/// The frame after an undo, where the objects it brought back start: a counter beside the undo.
struct FrameAfter {
  double ms = 0;
  void run(SandboxRun& r) {
    const auto from = std::chrono::steady_clock::now();
    r.t.frames(1);
    ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
  }
  void report(benchmark::State& state) const {
    state.counters["frame_after_ms"] = ms / static_cast<double>(state.iterations());
  }
};

void BM_UndoDeleteDoll(benchmark::State& state) {
  SandboxRun run;
  populate(run);
  FrameAfter after;
  for (auto _ : state) {
    state.PauseTiming();
    GameObject* doll = run.t->scene().find("Doll");
    history(run).deleting(*doll);
    run.t->scene().destroy(*doll);
    run.t.frames(1);
    state.ResumeTiming();
    history(run).Undo();
    state.PauseTiming();
    after.run(run);
    state.ResumeTiming();
  }
  after.report(state);
}
BENCHMARK(BM_UndoDeleteDoll)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_UndoSweepOf100Props(benchmark::State& state) {
  SandboxRun run;
  populate(run);
  FrameAfter after;
  for (auto _ : state) {
    state.PauseTiming();
    int swept = 0;
    for (GameObject* r : run.t->scene().roots())
      if ((r->name() == "crate" || r->name() == "ball") && swept < 100) {
        history(run).deleting(*r);  // one frame: one step, as a sweep of the delete tool
        run.t->scene().destroy(*r);
        ++swept;
      }
    run.t.frames(1);
    state.ResumeTiming();
    history(run).Undo();
    state.PauseTiming();
    after.run(run);
    state.ResumeTiming();
  }
  after.report(state);
}
BENCHMARK(BM_UndoSweepOf100Props)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SaveWorld200Dolls1000Props(benchmark::State& state) {
  SandboxRun run;
  populate(run);
  for (auto _ : state) files(run).save("Bench");
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(files(run).folder() / "Bench.json"));
  state.counters["objects"] = static_cast<double>(game::WorldDocument::dynamicRoots(run.t.engine(), {}).size());
}
BENCHMARK(BM_SaveWorld200Dolls1000Props)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_LoadWorld200Dolls1000Props(benchmark::State& state) {
  SandboxRun run;
  populate(run);
  files(run).save("Bench");
  run.t.frames(2);
  // Timed: reading, checking and putting the world in place. Not timed, beside it as a counter:
  // the frame after, where the old world goes and the new objects start.
  double afterMs = 0;
  for (auto _ : state) {
    files(run).load("Bench");
    state.PauseTiming();
    const auto from = std::chrono::steady_clock::now();
    run.t.frames(1);
    afterMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
    state.ResumeTiming();
  }
  state.counters["frame_after_ms"] = afterMs / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(game::WorldDocument::dynamicRoots(run.t.engine(), {}).size());
}
BENCHMARK(BM_LoadWorld200Dolls1000Props)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_MemoryOf200UndoSteps(benchmark::State& state) {
  for (auto _ : state) {
    SandboxRun run;
    populate(run);
    // Each step deletes one doll and five props, the way a sweep through a crowded world does.
    std::vector<GameObject*> dolls, props;
    for (GameObject* r : run.t->scene().roots()) (r->name() == "Doll" ? dolls : props).push_back(r);
    for (int step = 0; step < 200; ++step) {
      history(run).deleting(*dolls[step]);
      run.t->scene().destroy(*dolls[step]);
      for (int k = 0; k < 5; ++k) {
        GameObject* p = props[static_cast<std::size_t>(step * 5 + k) % props.size()];
        if (p->pendingRemoval() || p->getComponent<Rigidbody2D>() == nullptr) continue;
        history(run).deleting(*p);
        run.t->scene().destroy(*p);
      }
      run.t.frames(1);
    }
    // What the steps hold is what forgetting them gives back.
    const std::size_t held = heapInUse();
    const std::size_t steps = history(run).history()->undoCount();
    history(run).forget();
    malloc_trim(0);
    const std::size_t withHistory = held - heapInUse();
    state.counters["steps"] = static_cast<double>(steps);
    state.counters["heap_growth_MB"] = static_cast<double>(withHistory) / (1 << 20);
  }
}
BENCHMARK(BM_MemoryOf200UndoSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

void frameAt(benchmark::State& state, int presses) {
  SandboxRun run;
  run.fill("crate", 500, -10, 20, 8, 0.8f);
  run.fill("ball", 500, -10, 20, 16, 0.7f);
  auto* ff = game::FastForward::of(run.t.engine());
  for (int i = 0; i < presses; ++i) ff->Cycle();
  run.t.frames(60);
  const long long steps = run.t->get<PhysicsWorld>()->stepCount();
  long long frames = 0;
  run.t->profile().reset();
  for (auto _ : state) {
    run.t.frames(1);
    ++frames;
  }
  bench::reportProfile(state, run.t->profile());
  state.counters["speed"] = ff->held();
  state.counters["steps_per_frame"] =
      static_cast<double>(run.t->get<PhysicsWorld>()->stepCount() - steps) / static_cast<double>(frames);
}
void BM_Frame1000Props_1x(benchmark::State& state) { frameAt(state, 0); }
void BM_Frame1000Props_4x(benchmark::State& state) { frameAt(state, 2); }
BENCHMARK(BM_Frame1000Props_1x)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK(BM_Frame1000Props_4x)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
}  // namespace pz
