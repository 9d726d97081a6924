// Activatable items and bullets in the sandbox scene: what 1,000 items picking under the pointer
// every frame add to a frame, and a rifle held on full auto for ten seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench/support/profile_counters.h"
#include "engine/core/command_line.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/world_hash.h"
#include "game/behaviours/InteractableObject.h"
#include "game/common/ValueHolder.h"
#include "tests/support/test_engine.h"

namespace pz {
namespace {

struct FirearmsRun {
  test::TestEngine t;
  explicit FirearmsRun(const std::string& script = "", bool draw = false) : t(options(script, draw)) {
    game::ValueHolder::resetSettings();
    t->loadBootScene();
    t.frames(1);
    t->loadScene("Worlds/Default");
    t.frames(1);
  }
  static test::TestEngineOptions options(const std::string& script, bool draw) {
    test::TestEngineOptions o;
    std::string error;
    if (auto events = parseScript(script, "bench script", error)) o.script = std::move(*events);
    o.drawEveryFrame = draw;
    return o;
  }
  GameObject& place(const std::string& templateName, const std::string& name, Vec2 at) {
    GameObject& item = t->scene().spawn(*t->content().getTemplate(templateName), {at.x, at.y, 0}, Quat::identity());
    item.setName(name);
    return item;
  }
  /// 1,000 pistols in rows over the ground, left to settle and fall asleep.
  void pistols() {
    for (int i = 0; i < 1000; ++i) place("Pistol", "Pistol", {-12.0f + (i % 40) * 0.6f, -4 + (i / 40) * 0.4f});
    t.frames(600);
  }
  std::uint64_t hash() { return worldHash(PhysicsWorld::of(t.engine()).box2d()); }
};

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Two sandboxes with the same 1,000 pistols and the pointer over the pile, stepped frame by frame
// in turn; in one the pistols' picking is switched off. The difference is what the picks cost.
void BM_ThousandItemsPickingAddedCost(benchmark::State& state) {
  const std::string script = "3 mouse world 0 -2\n";
  FirearmsRun picking(script), still(script);
  picking.pistols();
  still.pistols();
  for (auto& o : still.t->scene().objects())
    if (auto* item = o->getComponent<game::InteractableObject>()) item->setEnabled(false);
  picking.t->profile().reset();
  std::vector<double> with, without;
  ProfileTimer timer;
  for (auto _ : state) {
    timer.lap();
    picking.t.frames(1);
    with.push_back(timer.lap());
    still.t.frames(1);
    without.push_back(timer.lap());
  }
  bench::reportProfile(state, picking.t->profile());
  state.counters["with_picks_ms"] = median(with);
  state.counters["without_picks_ms"] = median(without);
  state.counters["added_ms"] = median(with) - median(without);
  if (picking.hash() != still.hash()) state.SkipWithError("the two sandboxes did not simulate the same world");
}
BENCHMARK(BM_ThousandItemsPickingAddedCost)->Unit(benchmark::kMillisecond)->Iterations(300);

void BM_RifleHeldForTenSeconds(benchmark::State& state) {
  // E held from frame 5 on over a rifle floating in the air: one bullet a frame. Every frame is
  // drawn; the ten seconds are the 600 frames measured.
  FirearmsRun run("3 mouse world 0 3\n5 key down E\n", true);
  GameObject& rifle = run.place("AK47", "AK47", {0, 3});
  rifle.getComponent<Rigidbody2D>()->setKinematic(true);
  run.t.frames(5);
  run.t->profile().reset();
  for (auto _ : state) run.t.frames(1);
  bench::reportProfile(state, run.t->profile());
  state.counters["bodies"] = static_cast<double>(PhysicsWorld::of(run.t.engine()).rigidbodyCount());
}
BENCHMARK(BM_RifleHeldForTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
}  // namespace pz
