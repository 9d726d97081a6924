// The sandbox scene under load, every frame drawn: 200 dolls and 1,000 props settled and
// tumbling; 500 spawns of the doll in one frame; removing 1,000 dolls in one frame and leaving a
// sandbox of 1,000 dolls; and the bodies-to-frame-time curve beside raw Box2D stepping a copy of
// the same bodies.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench/support/profile_counters.h"
#include "bench/support/sandbox_run.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "tests/support/raw_world.h"

namespace pz {
namespace {

using bench::SandboxRun;

void BM_SandboxFrame_Tumbling(benchmark::State& state) {
  SandboxRun run;
  run.populate();
  run.t.frames(2);
  run.t->profile().reset();
  // Measured while everything falls, collides and piles up.
  for (auto _ : state) run.t.frames(1);
  bench::reportProfile(state, run.t->profile());
}
BENCHMARK(BM_SandboxFrame_Tumbling)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_SandboxFrame_AtRest(benchmark::State& state) {
  SandboxRun run;
  run.populate();
  // The pile settles and its bodies fall asleep: up to a minute of game time.
  for (int i = 0; i < 3600 && run.awakeBodies() > 0; i += 60) run.t.frames(60);
  run.t->profile().reset();
  for (auto _ : state) run.t.frames(1);
  bench::reportProfile(state, run.t->profile());
  const int awake = run.awakeBodies();
  // A body that spilled over the walls and rolled off the end of the ground falls for ever; it
  // keeps the run from counting as at rest, and is named apart from the pile.
  int fallen = 0;
  for (b2Body* b = run.physics().box2d().GetBodyList(); b; b = b->GetNext())
    fallen += b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake() && b->GetPosition().y < -50;
  state.counters["awake"] = awake;
  state.counters["awake_off_the_world"] = fallen;
  if (awake > 0) {
    const std::string why = "the pile is not asleep (" + std::to_string(awake) + " bodies awake, " +
                            std::to_string(fallen) + " of them fallen off the world): this is not a frame at rest";
    state.SkipWithError(why.c_str());
  }
}
BENCHMARK(BM_SandboxFrame_AtRest)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_FiveHundredSpawnsInOneFrame(benchmark::State& state) {
  SandboxRun run;
  run.items->currentItemID = run.entry("Doll");
  double spawnMs = 0;
  for (auto _ : state) {
    ProfileTimer timer;
    // A grid whose rows sit a doll's height apart, between the side walls, so the frame pays for
    // the spawns rather than for prying apart dolls spawned inside each other or inside a wall.
    for (int i = 0; i < 500; ++i)
      run.items->spawnCurrent({float(i % 20) - 9.5f, 20.0f + 2.0f * float(i / 20), 0}, Quat::identity());
    spawnMs += timer.lap();
    run.t->profile().reset();
    run.t.frames(1);  // the frame they wake, start and get their bodies in
    state.PauseTiming();
    bench::reportProfile(state, run.t->profile());
    for (GameObject* r : run.rootsNamed("Doll")) run.t->scene().destroy(*r);
    run.t.frames(1);
    state.ResumeTiming();
  }
  state.counters["copies_ms"] = spawnMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FiveHundredSpawnsInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_DeleteThousandDollsInOneFrame(benchmark::State& state) {
  SandboxRun run;
  for (auto _ : state) {
    state.PauseTiming();
    run.fill("Doll", 1000, -30, 60, -2, 2.0f);
    run.t.frames(2);
    state.ResumeTiming();
    for (GameObject* r : run.rootsNamed("Doll")) run.t->scene().destroy(*r);
    run.t->profile().reset();
    run.t.frames(1);  // the frame whose end removes them
    state.PauseTiming();
    bench::reportProfile(state, run.t->profile());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteThousandDollsInOneFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LeaveSandboxOfThousandDolls(benchmark::State& state) {
  std::unique_ptr<SandboxRun> run;
  for (auto _ : state) {
    state.PauseTiming();
    run.reset();  // the last sandbox goes outside the timing
    run = std::make_unique<SandboxRun>();
    run->fill("Doll", 1000, -30, 60, -2, 2.0f);
    run->t.frames(2);
    run->t->profile().reset();
    state.ResumeTiming();
    run->t.loadScene("Worlds/Menu");  // the frame that unloads the sandbox and builds the menu
    state.PauseTiming();
    bench::reportProfile(state, run->t->profile());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LeaveSandboxOfThousandDolls)->Unit(benchmark::kMillisecond)->Iterations(3);

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// The curve: n crates dropped over the sandbox's ground, the whole frame drawn, and beside it a
// raw Box2D copy of the sandbox's world made at the same moment and stepped as often, in turn,
// each step taken as the sandbox took it. Both must end on the same world hash.
void BM_SandboxBodiesCurve(benchmark::State& state) {
  SandboxRun run;
  const int n = static_cast<int>(state.range(0));
  run.fill("crate", n, -10, 20, -2, 0.7f);  // between the walls; their bodies enter the world as they spawn
  // Copied before the crates' first step, so both worlds start without contacts.
  test::RawWorld raw(run.physics());
  const PhysicsSettings& s = run.physics().settings();
  const float dt = run.t->clock().fixedDeltaTime;
  std::vector<double> frameMs, rawMs;
  run.t->profile().reset();
  ProfileTimer timer;
  for (auto _ : state) {
    // The sandbox takes as many fixed steps as its frame time allows; the raw copy takes as many.
    const long long before = run.physics().stepCount();
    timer.lap();
    run.t.frames(1);
    frameMs.push_back(timer.lap());
    raw.mirrorStep(run.physics());
    timer.lap();
    for (long long i = before; i < run.physics().stepCount(); ++i)
      raw.step(dt, s.velocityIterations, s.positionIterations);
    rawMs.push_back(timer.lap());
    raw.mirrorSleep(run.physics());
  }
  bench::reportProfile(state, run.t->profile());
  state.counters["bodies"] = static_cast<double>(run.physics().rigidbodyCount());
  state.counters["sandbox_frame_ms"] = median(frameMs);
  state.counters["raw_step_ms"] = median(rawMs);
  state.counters["ratio"] = median(frameMs) / median(rawMs);
  // Counters are doubles: the hashes' top 52 bits survive.
  const std::uint64_t sandboxHash = worldHash(run.physics().box2d()), rawHash = worldHash(raw.world());
  state.counters["sandbox_hash"] = static_cast<double>(sandboxHash >> 12);
  state.counters["raw_hash"] = static_cast<double>(rawHash >> 12);
  if (sandboxHash != rawHash) state.SkipWithError("the sandbox and the raw world end on different world hashes");
}
BENCHMARK(BM_SandboxBodiesCurve)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(120);

}  // namespace
}  // namespace pz
