// Drawing in the sandbox scene: the empty sandbox against the 60 Hz frame, and the share drawing
// takes of the whole frame with 200 dolls and 1,000 props. Headless frames do not draw, so each
// measured frame is the engine's frame followed by drawing it (waited for on the GPU). Frames are
// drawn as the game draws them: one that asks what the last did is kept (the `kept` counter is the
// share of such frames). Each frame is then drawn once more afresh, timed apart (the `fresh_`
// counters), so one run gives both; BM_UnchangedFrameKept checks the two give the same pixels.
// BM_GradeOnTheCpu sets the grade worked out on the CPU against the shader pass.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "bench/support/profile_counters.h"
#include "engine/physics/physics_world.h"
#include "engine/render/draw2d.h"
#include "engine/render/gpu_canvas.h"
#include "engine/render/render_system.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "tests/support/test_engine.h"

namespace pz {
namespace {

using Clock = std::chrono::steady_clock;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Takes a copy because nth_element reorders it, sorting only as far as needed to put the middle
// value in place. With an even count it returns the upper of the two middle values: for 4, 1, 3, 2
// that is 3.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

struct Sandbox {
  test::TestEngine t;
  RenderSystem* render = nullptr;
  game::ItemManager* items = nullptr;
  Sandbox() {
    game::ValueHolder::resetSettings();
    t->loadBootScene();
    t.frames(1);
    t->loadScene("Worlds/Default");
    t.frames(1);
    render = t->get<RenderSystem>();
    for (auto& o : t->scene().objects())
      if (auto* m = o->getComponent<game::ItemManager>()) items = m;
  }
  void fill(const std::string& name, int count, float x0, float width, float y0, float step) {
    for (std::size_t i = 0; i < items->Items.size(); ++i)
      if (items->Items[i].itemName == name) items->currentItemID = static_cast<int>(i);
    const int perRow = std::max(1, static_cast<int>(width / step));
    for (int i = 0; i < count; ++i)
      items->spawnCurrent({x0 + (i % perRow) * step, y0 + (i / perRow) * step, 0}, Quat::identity());
  }
  bool ready() const { return render && render->canvas() && items; }
  /// Dynamic bodies that are enabled and awake: 0 for a settled pile.
  int awakeBodies() {
    int awake = 0;
    for (b2Body* b = PhysicsWorld::of(t.engine()).box2d().GetBodyList(); b; b = b->GetNext())
      awake += b->GetType() == b2_dynamicBody && b->IsEnabled() && b->IsAwake();
    return awake;
  }
};

struct Times {
  std::vector<double> update, draw, whole, fresh;
};

/// Runs the frame, then draws it as the game does, then draws it again afresh; adds each part's
/// milliseconds to the lists.
void frameAndDraw(Sandbox& s, Times& times) {
  const auto start = Clock::now();
  s.t.frames(1);
  const auto drawStart = Clock::now();
  s.render->renderFrame();
  s.render->finishDrawing();
  const auto end = Clock::now();
  times.update.push_back(msBetween(start, drawStart));
  times.draw.push_back(msBetween(drawStart, end));
  times.whole.push_back(msBetween(start, end));
  s.render->canvas()->setKeepUnchangedFrames(false);
  const auto freshStart = Clock::now();
  s.render->renderFrame();
  s.render->finishDrawing();
  times.fresh.push_back(msBetween(freshStart, Clock::now()));
  s.render->canvas()->setKeepUnchangedFrames(true);
}

/// The canvas's counters when the measured frames start.
struct Counts {
  long long calls = 0, triangles = 0, kept = 0;
  explicit Counts(const Sandbox& s) {
    if (!s.ready()) return;
    calls = s.render->canvas()->drawCalls();
    triangles = s.render->canvas()->triangles();
    kept = s.render->canvas()->framesKept();
  }
};

void report(benchmark::State& state, Sandbox& s, const Times& t, const Counts& before) {
  const auto frames = static_cast<double>(std::max<std::size_t>(t.draw.size(), 1));
  state.counters["update_ms"] = median(t.update);
  state.counters["draw_ms"] = median(t.draw);
  state.counters["frame_ms"] = median(t.whole);
  state.counters["draw_share"] = median(t.draw) / median(t.whole);
  state.counters["draw_of_60hz"] = median(t.draw) / (1000.0 / 60);
  state.counters["fresh_ms"] = median(t.fresh);
  state.counters["fresh_share"] = median(t.fresh) / (median(t.update) + median(t.fresh));
  state.counters["fresh_of_60hz"] = median(t.fresh) / (1000.0 / 60);
  bench::reportCores(state);
  // Each frame is drawn twice (as the game does, then afresh), and each drawing counts its calls.
  state.counters["calls"] = static_cast<double>(s.render->canvas()->drawCalls() - before.calls) / (2 * frames);
  state.counters["triangles"] = static_cast<double>(s.render->canvas()->triangles() - before.triangles) / (2 * frames);
  state.counters["kept"] = static_cast<double>(s.render->canvas()->framesKept() - before.kept) / frames;
}

void BM_EmptySandboxDrawing(benchmark::State& state) {
  Sandbox s;
  if (!s.ready()) state.SkipWithError("no sandbox or nothing to draw with");
  s.t.frames(30);
  Times times;
  const Counts before(s);
  for (auto _ : state) frameAndDraw(s, times);
  if (s.ready()) report(state, s, times, before);
}
BENCHMARK(BM_EmptySandboxDrawing)->Unit(benchmark::kMillisecond)->Iterations(200);

std::uint64_t hashOf(const std::vector<Color32>& pixels) {
  std::uint64_t h = 1469598103934665603ull;
  for (const Color32& c : pixels)
    for (std::uint8_t b : {c.r, c.g, c.b, c.a}) h = (h ^ b) * 1099511628211ull;
  return h;
}

/// One frame drawn two ways, timed alternately frame by frame on the same frames.
struct TwoWays {
  std::vector<double> first, second;  // milliseconds, with setWay(true) and setWay(false)
  std::uint64_t firstHash = 0, secondHash = 0;
};

/// Draws the frame one way, adding its milliseconds to `ms` when given.
template <class SetWay>
void drawOneWay(Sandbox& s, SetWay& setWay, bool way, std::vector<double>* ms) {
  setWay(way);
  const auto start = Clock::now();
  s.render->renderFrame();
  s.render->finishDrawing();
  if (ms) ms->push_back(msBetween(start, Clock::now()));
}

/// Each measured frame runs `beforeFrame`, one engine frame, then draws it with `setWay(true)` and
/// again with `setWay(false)`.
template <class SetWay, class BeforeFrame>
TwoWays timeBothWays(benchmark::State& state, Sandbox& s, SetWay setWay, BeforeFrame beforeFrame) {
  TwoWays r;
  for (auto _ : state) {
    if (!s.ready()) break;
    beforeFrame();
    s.t.frames(1);
    drawOneWay(s, setWay, true, &r.first);
    drawOneWay(s, setWay, false, &r.second);
  }
  return r;
}

/// Draws one more frame each way and keeps the hash of its pixels; leaves the canvas drawing the
/// first way, as the game does.
template <class SetWay, class BeforeFrame>
void hashBothWays(Sandbox& s, SetWay setWay, BeforeFrame beforeFrame, TwoWays& r) {
  beforeFrame();
  drawOneWay(s, setWay, true, nullptr);
  r.firstHash = hashOf(s.render->canvas()->readPixels());
  drawOneWay(s, setWay, false, nullptr);
  r.secondHash = hashOf(s.render->canvas()->readPixels());
  setWay(true);
}

/// Both ways' medians, their ratio and both hashes as counters named `first`_ms and so on; fails
/// the run when the two ways gave other pixels.
void reportBothWays(benchmark::State& state, const TwoWays& r, const std::string& first, const std::string& second,
                    const char* whenTheyDiffer) {
  // Counters are doubles: the low 48 bits of each hash survive.
  state.counters[first + "_hash"] = static_cast<double>(r.firstHash & 0xffffffffffffull);
  state.counters[second + "_hash"] = static_cast<double>(r.secondHash & 0xffffffffffffull);
  state.counters[first + "_ms"] = median(r.first);
  state.counters[second + "_ms"] = median(r.second);
  state.counters["ratio"] = median(r.first) / median(r.second);
  bench::reportCores(state);
  if (r.firstHash != r.secondHash) state.SkipWithError(whenTheyDiffer);
}

/// 200 dolls, 500 crates and 500 balls dropped over the middle of the ground.
void fillPile(Sandbox& s) {
  s.fill("Doll", 200, -10, 20, -2, 1.0f);
  s.fill("crate", 500, -10, 20, 8, 0.8f);
  s.fill("ball", 500, -10, 20, 16, 0.7f);
}

/// Runs the pile on until no body is awake, or a minute of game time.
void settle(Sandbox& s) {
  for (int i = 0; i < 3600 && s.awakeBodies() > 0; i += 60) s.t.frames(60);
}

void nothingFirst() {}

/// The same empty-sandbox frame drawn with the sky put under the world by the grade and with the
/// sky drawn as its own quad, alternately; the two must give the same pixels.
void BM_SkyUnderTheGrade(benchmark::State& state) {
  Sandbox s;
  if (!s.ready()) state.SkipWithError("no sandbox or nothing to draw with");
  s.t.frames(30);
  auto underTheGrade = [&](bool on) { s.render->canvas()->setBackdropUnderGrade(on); };
  TwoWays r = timeBothWays(state, s, underTheGrade, nothingFirst);
  if (!s.ready()) return;
  hashBothWays(s, underTheGrade, nothingFirst, r);
  reportBothWays(state, r, "under", "quad", "the two ways of drawing the sky give different pixels");
}
BENCHMARK(BM_SkyUnderTheGrade)->Unit(benchmark::kMillisecond)->Iterations(200);

/// The empty sandbox, each frame drawn twice in turn: kept, since it asks what the frame before it
/// did, and drawn afresh; the two must give the same pixels.
void BM_UnchangedFrameKept(benchmark::State& state) {
  Sandbox s;
  if (!s.ready()) state.SkipWithError("no sandbox or nothing to draw with");
  s.t.frames(30);
  auto keep = [&](bool on) { s.render->canvas()->setKeepUnchangedFrames(on); };
  const long long keptBefore = s.ready() ? s.render->canvas()->framesKept() : 0;
  TwoWays r = timeBothWays(state, s, keep, nothingFirst);
  if (!s.ready()) return;
  state.counters["kept"] = static_cast<double>(s.render->canvas()->framesKept() - keptBefore) /
                           static_cast<double>(std::max<std::size_t>(r.first.size(), 1));
  hashBothWays(s, keep, nothingFirst, r);
  reportBothWays(state, r, "kept", "drawn", "a kept frame shows other pixels than the frame drawn afresh");
}
BENCHMARK(BM_UnchangedFrameKept)->Unit(benchmark::kMillisecond)->Iterations(200);

/// range(0): 0 while the pile tumbles, 1 once it has settled: asleep, or a minute of game time on.
void BM_SandboxDrawingShare(benchmark::State& state) {
  Sandbox s;
  if (!s.ready()) state.SkipWithError("no sandbox or nothing to draw with");
  if (s.ready()) {
    fillPile(s);
    s.t.frames(2);
    if (state.range(0)) settle(s);
  }
  Times times;
  const Counts before(s);
  for (auto _ : state) frameAndDraw(s, times);
  if (s.ready()) {
    report(state, s, times, before);
    state.counters["awake"] = s.awakeBodies();
  }
}
BENCHMARK(BM_SandboxDrawingShare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

/// range(0): 0 the empty sandbox, 1 the settled pile. Each frame drawn afresh with the grade worked
/// out on the CPU and in the shader, alternately. The two may round a few pixels the other way, by
/// at most 1 in 255 a channel: `worst` is the largest difference, `differing` the share of pixels.
void BM_GradeOnTheCpu(benchmark::State& state) {
  Sandbox s;
  if (!s.ready()) state.SkipWithError("no sandbox or nothing to draw with");
  if (s.ready() && state.range(0)) {
    fillPile(s);
    settle(s);
  }
  s.t.frames(30);
  if (!s.ready()) return;
  GpuCanvas& canvas = *s.render->canvas();
  const bool wasOnCpu = canvas.gradeOnCpu();
  canvas.setKeepUnchangedFrames(false);
  auto onCpu = [&](bool on) { canvas.setGradeOnCpu(on); };
  TwoWays r = timeBothWays(state, s, onCpu, nothingFirst);
  drawOneWay(s, onCpu, true, nullptr);
  const std::vector<Color32> cpu = canvas.readPixels();
  drawOneWay(s, onCpu, false, nullptr);
  const std::vector<Color32> shader = canvas.readPixels();
  canvas.setGradeOnCpu(wasOnCpu);
  canvas.setKeepUnchangedFrames(true);
  int worst = 0;
  std::size_t differing = 0;
  for (std::size_t i = 0; i < cpu.size() && i < shader.size(); ++i) {
    const Color32 a = cpu[i], b = shader[i];
    const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
    worst = std::max(worst, d);
    differing += d > 0;
  }
  state.counters["cpu_ms"] = median(r.first);
  state.counters["shader_ms"] = median(r.second);
  state.counters["ratio"] = median(r.first) / median(r.second);
  state.counters["worst"] = worst;
  state.counters["differing"] =
      static_cast<double>(differing) / static_cast<double>(std::max<std::size_t>(cpu.size(), 1));
  bench::reportCores(state);
  if (worst > 1 || cpu.size() != shader.size())
    state.SkipWithError("the grade on the CPU shows other pixels than the shader");
}
BENCHMARK(BM_GradeOnTheCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(120);

/// A square over the world that changes colour every frame, as a widget under the pointer does.
class BlinkingWidget : public OverlayDrawer {
 public:
  void drawOverlay(Draw2D& d) override {
    d.fillRect({600, 300, 80, 80}, on ? Color{1, 0.8f, 0, 1} : Color{0, 0.4f, 1, 1});
  }
  bool on = false;
};

/// The settled pile under a widget that changes every frame: each frame drawn as the game draws it
/// (the world under the grade is the last frame's, so only the grade and the widgets are drawn)
/// and afresh, alternately; the two must give the same pixels.
void BM_WidgetOverAStillPile(benchmark::State& state) {
  Sandbox s;
  if (!s.ready()) state.SkipWithError("no sandbox or nothing to draw with");
  BlinkingWidget widget;
  if (s.ready()) {
    fillPile(s);
    settle(s);
    s.render->addOverlay(&widget);
  }
  auto keep = [&](bool on) { s.render->canvas()->setKeepUnchangedFrames(on); };
  auto blink = [&] { widget.on = !widget.on; };
  const long long viewsBefore = s.ready() ? s.render->canvas()->viewsKept() : 0;
  TwoWays r = timeBothWays(state, s, keep, blink);
  if (!s.ready()) return;
  state.counters["views_kept"] = static_cast<double>(s.render->canvas()->viewsKept() - viewsBefore) /
                                 static_cast<double>(std::max<std::size_t>(r.first.size(), 1));
  hashBothWays(s, keep, blink, r);
  s.render->removeOverlay(&widget);
  state.counters["awake"] = s.awakeBodies();
  reportBothWays(state, r, "game", "fresh", "the frame over the kept world shows other pixels than drawn afresh");
}
BENCHMARK(BM_WidgetOverAStillPile)->Unit(benchmark::kMillisecond)->Iterations(120);

}  // namespace
}  // namespace pz
