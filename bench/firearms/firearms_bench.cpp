// Activatable items and bullets in the sandbox scene: 500 guns that each pick under the pointer
// every frame, and a rifle held on full auto until its bullets start to expire (about 360 alive).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/command_line.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/boot/ValueHolder.h"
#include "tests/support/test_engine.h"

namespace pz {
namespace {

struct FirearmsRun {
  test::TestEngine t;
  explicit FirearmsRun(const std::string& script = "") : t(options(script)) {
    game::ValueHolder::resetSettings();
    t->loadBootScene();
    t.frames(1);
    t->loadScene("Worlds/Default");
    t.frames(1);
  }
  static test::TestEngineOptions options(const std::string& script) {
    test::TestEngineOptions o;
    std::string error;
    if (auto events = parseScript(script, "bench script", error)) o.script = std::move(*events);
    return o;
  }
  GameObject& place(const std::string& templateName, const std::string& name, Vec2 at) {
    GameObject& item = t->scene().spawn(*t->content().getTemplate(templateName), {at.x, at.y, 0}, Quat::identity());
    item.setName(name);
    return item;
  }
};

void BM_FiveHundredGunsPickingEachFrame(benchmark::State& state) {
  FirearmsRun run("3 mouse world 0 5\n");
  for (int i = 0; i < 500; ++i) run.place("Pistol", "Pistol", {-10.0f + (i % 25) * 0.8f, -4 + (i / 25) * 0.4f});
  run.t.frames(600);  // settled and asleep, so the picks are most of what is left
  for (auto _ : state) run.t.frames(1);
}
BENCHMARK(BM_FiveHundredGunsPickingEachFrame)->Unit(benchmark::kMillisecond)->Iterations(120);

void BM_RifleOnFullAuto(benchmark::State& state) {
  // E held from frame 5 on over a rifle floating in the air: one bullet a frame.
  FirearmsRun run("3 mouse world 0 3\n5 key down E\n");
  GameObject& rifle = run.place("AK47", "AK47", {0, 3});
  rifle.getComponent<Rigidbody2D>()->setKinematic(true);
  run.t.frames(360);
  for (auto _ : state) run.t.frames(1);
}
BENCHMARK(BM_RifleOnFullAuto)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
}  // namespace pz
