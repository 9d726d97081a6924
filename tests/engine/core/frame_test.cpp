// The order of one frame, starts, removals, routines, scene loads and the clock.
#include <gtest/gtest.h>

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "probe.h"

namespace pz::test {
namespace {

// Drives a small engine one frame at a time and checks what happened in which frame. Tests put
// Probe components into a CoreFixture scene, call frame() with a chosen or default step, then read
// the journal, a list of "label:hook" entries shared by all probes, or look at handles, the clock
// and counters. The journal keeps growing, so a test that wants only later frames clears it first.
// Coroutines below count finished waits or note frame numbers, which makes the time of resumption
// visible. The frames-option test builds its own Engine, and the floating point test runs its
// frames in child processes.
TEST(Frame, HooksRunInFrameOrder) {
  CoreFixture f("order");
  GameObject& o = f.scene().create("a");
  o.addComponent<Probe>().label = "a";
  f.frame(0.02f);  // exactly one fixed step
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:start", "a:fixed", "a:update", "a:late"}))
      << "a component starts before it takes part in its first fixed step";
  journal().clear();
  f.frame(0.02f);
  EXPECT_EQ(journal(), (std::vector<std::string>{"a:fixed", "a:update", "a:late"}));
}

TEST(Frame, TheProfileCountsFramesAndNamesEveryPhase) {
  CoreFixture f("profile");
  f.scene().create("a").addComponent<Probe>();
  for (int i = 0; i < 5; ++i) f.engine->runFrame(1.0f / 60);
  const FrameProfile& p = f.engine->profile();
  EXPECT_EQ(p.frames(), 5);
  const std::string summary = p.summary();
  for (const char* phase : {"Load", "Input", "FixedSteps", "Starts", "Updates", "Routines", "Animate", "LateUpdates",
                            "Draw", "Removals", "whole frame"})
    EXPECT_NE(summary.find(phase), std::string::npos) << phase;
  // The whole frame's mean is the phases' means added up.
  std::istringstream lines(summary);
  // Starting whole at -1 makes the comparison below fail if the summary has no whole-frame line.
  double phases = 0, whole = -1;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string name;
    double mean = 0;
    if (!(words >> name)) continue;
    if (name == "whole") {
      // The label is two words, so this second read swallows "frame" before the number is taken.
      words >> name >> whole;
      break;
    }
    // A line whose second word is not a number, such as a heading, adds nothing to the sum.
    if (words >> mean) phases += mean;
  }
  // Ten phase means and the whole are read back from text, so eleven numbers may each be off by
  // 0.0005 through rounding to three decimals, 0.0055 together.
  EXPECT_NEAR(whole, phases, 0.0005 * 11 + 1e-9) << summary;
  EXPECT_GT(p.phase(FramePhase::Updates).total, 0);
  // p refers to the engine's own profile, so the reset shows through it in the checks that follow.
  f.engine->profile().reset();
  EXPECT_EQ(p.frames(), 0);
  EXPECT_EQ(p.phase(FramePhase::Updates).total, 0);
}

TEST(Frame, ObjectsSpawnedDuringAFrameStartBeforeTheirFirstUpdate) {
  CoreFixture f("spawn");
  GameObject& maker = f.scene().create("maker");
  Probe& m = maker.addComponent<Probe>();
  m.label = "maker";
  bool made = false;
  m.onUpdate = [&](Probe& self) {
    // One child only, so that every "late" entry in the journal belongs to the same object.
    if (made) return;
    made = true;
    GameObject& child = self.engine().scene().create("late");
    child.addComponent<Probe>().label = "late";
  };
  f.frame();
  f.frame();
  const auto& j = journal();
  // Gives the index of the first match, or the journal's size when there is none, which is why the
  // next line compares with the size before the order is judged.
  auto at = [&](const std::string& s) { return std::find(j.begin(), j.end(), s) - j.begin(); };
  ASSERT_LT(at("late:start"), static_cast<long>(j.size()));
  EXPECT_LT(at("late:start"), at("late:update"));
  // Spawned in frame 1's update: no update in frame 1, started at the start of frame 2's updates.
  EXPECT_EQ(std::count(j.begin(), j.end(), "late:update"), 1);
}

TEST(Frame, StartsRunInCreationOrder) {
  CoreFixture f("startorder");
  for (const char* n : {"x", "y", "z"}) f.scene().create(n).addComponent<Probe>().label = n;
  f.frame();
  EXPECT_EQ(std::vector<std::string>(journal().begin(), journal().begin() + 3),
            (std::vector<std::string>{"x:start", "y:start", "z:start"}));
}

TEST(Frame, RemovalTakesEffectAtTheEndOfTheFrameWithChildren) {
  CoreFixture f("remove");
  GameObject& parent = f.scene().create("parent");
  GameObject& child = f.scene().create("child", &parent);
  Probe& watcher = f.scene().create("watcher").addComponent<Probe>();
  Ref<GameObject> pRef(&parent), cRef(&child);
  bool sawAfterDestroy = false;
  watcher.onUpdate = [&](Probe& self) {
    // The handle reads none once the parent is gone, so this keeps the dereference below from
    // running on a removed object.
    if (!pRef) return;
    self.engine().scene().destroy(*pRef);
    // Evaluated in the same update as the request. Both handles and the name lookup must still
    // answer, and the flag stays false if the hook never ran.
    sawAfterDestroy = pRef && cRef && self.engine().scene().find("child") != nullptr;
  };
  f.frame();
  EXPECT_TRUE(sawAfterDestroy) << "still there for the rest of the frame";
  EXPECT_FALSE(pRef);
  EXPECT_FALSE(cRef) << "children go with their parent";
  EXPECT_EQ(f.scene().find("child"), nullptr);
}

// Never finishes by itself: it waits first and counts afterwards, so *ticks is the number of waits
// completed. The int belongs to the caller and must outlive the last resumption.
Routine countTicks(int* ticks, float step) {
  for (;;) {
    co_await wait(step);
    ++*ticks;
  }
}

TEST(Frame, RoutinesOfARemovedObjectNeverResume) {
  CoreFixture f("routines");
  GameObject& o = f.scene().create("o");
  Probe& p = o.addComponent<Probe>();
  int ticks = 0;
  p.startRoutine(countTicks(&ticks, 0.0f));
  f.frame();
  const int before = ticks;
  // Shows that the routine was running, without which the unchanged count at the end would prove
  // nothing.
  EXPECT_GT(before, 0);
  f.scene().destroy(o);
  f.frame();  // removal happens at the end of this frame; the routine may still tick in it
  const int atRemoval = ticks;
  f.frame();
  f.frame();
  EXPECT_EQ(ticks, atRemoval);
  // The routine must be dropped altogether, not merely left suspended.
  EXPECT_EQ(f.engine->routines().count(), 0u);
}

TEST(Frame, ScaledWaitsStretchUnderTheTimeScale) {
  struct Case {
    float scale;
    int framesAtLeast;
    bool finishesIn10s;
  };
  // At 1/60 s a frame, 0.1 s takes 6 frames at full speed. At scale 0.3 it takes 0.1 / 0.3 = 0.333
  // s, or 20 frames. At the smallest scale, 600 frames add up to only about 0.000001 s of scaled
  // time.
  for (const Case c : {Case{1.0f, 6, true}, Case{0.3f, 20, true}, Case{0.0000001f, 0, false}}) {
    CoreFixture f("scale");
    f.engine->clock().timeScale = c.scale;
    Probe& p = f.scene().create("o").addComponent<Probe>();
    int ticks = 0;
    p.startRoutine(countTicks(&ticks, 0.1f));
    int frames = 0;
    // Stops at the first tick, or after 600 frames, which is 10 s of unscaled time, so the
    // near-stopped case ends too.
    while (ticks == 0 && frames < 600) {
      f.frame();
      ++frames;
    }
    if (c.finishesIn10s) {
      EXPECT_EQ(ticks, 1) << "scale " << c.scale;
      EXPECT_GE(frames, c.framesAtLeast) << "scale " << c.scale;
      // Two frames of slack allow for rounding in the summed frame times and for the frame in
      // which the wait begins.
      EXPECT_LE(frames, c.framesAtLeast + 2) << "scale " << c.scale;
    } else {
      EXPECT_EQ(ticks, 0) << "a near-stopped clock hardly advances a 0.1 s wait";
    }
  }
}

// Notes the frame number on each side of a single suspension. Only the pointers are kept in the
// coroutine, so the vector and the engine must still exist when it resumes.
Routine oneFrameLater(std::vector<long long>* at, Engine* e) {
  at->push_back(e->clock().frameCount);
  co_await nextFrame();
  at->push_back(e->clock().frameCount);
}

Routine waitThenNote(std::vector<long long>* at, Engine& e, float seconds) {
  at->push_back(e.clock().frameCount);
  co_await wait(seconds);
  at->push_back(e.clock().frameCount);
}

TEST(Frame, NextFrameResumesInTheFollowingFrame) {
  CoreFixture f("nextframe");
  Probe& p = f.scene().create("o").addComponent<Probe>();
  std::vector<long long> at;
  f.frame();
  p.startRoutine(oneFrameLater(&at, f.engine.get()));
  f.frame();
  f.frame();
  ASSERT_EQ(at.size(), 2u);
  // The two notes are compared with each other rather than with fixed frame numbers, so the test
  // does not depend on when the routine's body first runs.
  EXPECT_EQ(at[1], at[0] + 1);
}

TEST(Frame, AZeroSecondWaitMadeInAnUpdateResumesInTheNextFrame) {
  CoreFixture f("zerowait");
  std::vector<long long> at;
  Probe& p = f.scene().create("o").addComponent<Probe>();
  p.onUpdate = [&](Probe& self) {
    // The first note, written before the next update, keeps a second routine from starting and
    // adding notes of its own.
    if (at.empty()) self.startRoutine(waitThenNote(&at, self.engine(), 0));
  };
  f.frame();
  f.frame();
  ASSERT_EQ(at.size(), 2u);
  // A zero wait is due at once, so a routine pass later in the same frame could resume it there
  // and give two equal numbers. They must be one apart.
  EXPECT_EQ(at[1], at[0] + 1);
}

TEST(Frame, FixedStepsFollowScaledTime) {
  CoreFixture f("fixed");
  f.scene().create("o").addComponent<Probe>().label = "o";
  // Gets the start out of the way. Even if its 0.0167 s is carried over, 0.0167 + 0.04 = 0.0567 s
  // still holds just two steps of 0.02 s.
  f.frame();
  journal().clear();
  f.engine->clock().timeScale = 0.5f;
  for (int i = 0; i < 4; ++i) f.frame(0.02f);  // 0.04 s of scaled time: two steps
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "o:fixed"), 2);
}

TEST(Frame, FrameTimeIsCappedAndScaled) {
  CoreFixture f("cap");
  f.engine->clock().timeScale = 0.3f;
  f.frame(5.0f);
  EXPECT_FLOAT_EQ(f.engine->clock().unscaledDeltaTime, 1.0f / 3);
  // The cap comes before the scale: 5 s becomes 1/3 s, and 1/3 * 0.3 = 0.1. Scaling first would
  // give 1.5 s, capped to 1/3.
  EXPECT_FLOAT_EQ(f.engine->clock().deltaTime, 0.1f);
}

TEST(Frame, SceneLoadTakesEffectNextFrameAndKeepsSurvivors) {
  CoreFixture f("load");
  f.write("scenes/Worlds/A.json", R"({"objects": [{"name": "fromA"}]})");
  f.write("scenes/Worlds/B.json",
          R"({"objects": [{"name": "fromB", "components": [{"kind": "Probe", "label": "b"}]}]})");
  f.engine->loadScene("Worlds/A");
  f.frame();
  GameObject* keeper = &f.scene().create("keeper");
  f.scene().create("keeperChild", keeper);
  // Only the parent is marked; its child must survive the load with it.
  f.scene().markSurviveLoads(*keeper);
  ASSERT_NE(f.scene().find("fromA"), nullptr);
  f.engine->loadScene("Worlds/B");
  EXPECT_NE(f.scene().find("fromA"), nullptr) << "nothing happens until the next frame";
  f.frame();
  EXPECT_EQ(f.scene().find("fromA"), nullptr);
  EXPECT_NE(f.scene().find("fromB"), nullptr);
  EXPECT_NE(f.scene().find("keeper"), nullptr);
  EXPECT_NE(f.scene().find("keeperChild"), nullptr);
  // The name is the last part of the path, while path() keeps the folder.
  EXPECT_EQ(f.scene().name(), "B");
  EXPECT_EQ(f.scene().path(), "Worlds/B");
  EXPECT_TRUE(f.engine->log().contains("loading scene Worlds/B"));
  // An object from the new scene starts in the same frame that loads it.
  EXPECT_NE(std::find(journal().begin(), journal().end(), "b:start"), journal().end());
}

TEST(Frame, QuitHooksRunOnceThroughTheQuitPath) {
  CoreFixture f("quit");
  f.scene().create("o").addComponent<Probe>().label = "q";
  f.frame();
  f.engine->shutdown();
  // The second call must not run the quit hooks again.
  f.engine->shutdown();
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "q:quit"), 1);
}

TEST(Frame, FramesOptionQuitsThroughTheNormalPath) {
  // No fixture is used here, and the boot scene names the kind "Probe", so the kinds are
  // registered by hand before the engine reads it.
  registerProbes();
  // The process id keeps test processes running side by side out of each other's folders.
  const auto dir = std::filesystem::temp_directory_path() / ("pz-core-frames-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "data/scenes");
  std::ofstream(dir / "data/scenes/Boot.json")
      << R"({"objects": [{"name": "o", "components": [{"kind": "Probe", "label": "f"}]}]})";
  EngineConfig c;
  c.headless = true;
  c.frames = 5;
  c.dataPath = dir / "data";
  c.persistentDataPath = dir / "save";
  c.echoLog = false;
  journal().clear();
  {
    // The engine is destroyed at the end of this block, before the folder is deleted, so the
    // single quit counted below covers both the end of run() and the destructor.
    Engine e(c);
    ASSERT_TRUE(e.loadBootScene());
    EXPECT_EQ(e.run(), 0);
    EXPECT_EQ(e.clock().frameCount, 5);
  }
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "f:update"), 5);
  EXPECT_EQ(std::count(journal().begin(), journal().end(), "f:quit"), 1);
  std::filesystem::remove_all(dir);
}

TEST(Frame, InvokeRepeatingRunsAtItsRate) {
  CoreFixture f("repeat");
  Probe& p = f.scene().create("o").addComponent<Probe>();
  int calls = 0;
  p.invokeRepeating([&] { ++calls; }, 0.5f, 0.25f);
  for (int i = 0; i < 60; ++i) f.frame();  // one second
  // The calls fall due at about frames 30, 45 and 60, so a third call even one frame late would
  // leave the count at 2.
  EXPECT_EQ(calls, 3);                     // at 0.5, 0.75 and 1.0
}

TEST(Frame, AnExceptionInAHookIsLoggedAndTheGameGoesOn) {
  CoreFixture f("throw");
  Probe& p = f.scene().create("bad").addComponent<Probe>();
  p.onUpdate = [](Probe&) { throw std::runtime_error("missing child"); };
  // Created after the throwing probe, so an exception that cut the update pass short would show as
  // missing updates here.
  Counter& c = f.scene().create("good").addComponent<Counter>();
  f.frame();
  f.frame();
  EXPECT_EQ(c.updates, 2);
  EXPECT_TRUE(f.engine->log().contains("missing child"));
}

/// Makes a NaN while the frame draws.
class NanInDraw : public System {
 public:
  float value = 0;
  void draw(Engine&) override {
    // volatile keeps the compiler from working out 0/0 in advance; the division has to happen at
    // run time to raise the trap.
    volatile float zero = 0;
    value = zero / zero;
  }
};

// --fp-traps stops the game where its own code makes a NaN, so a debugger shows the spot; drawing
// (the software rasteriser trips the trap in its own work) and the time between frames run
// without, and so does everything when the option is off.
TEST(FrameDeathTest, FloatingPointTrapsStopWhereTheGameMakesANaN) {
  enum class Where { Update, Draw, BetweenFrames };
  auto run = [](Where where, bool traps) {
    CoreFixture f("fp-traps", [&](EngineConfig& c) { c.trapInvalidFloats = traps; });
    volatile float zero = 0;
    float made = 0;
    if (where == Where::Update)
      f.scene().create("o").addComponent<Probe>().onUpdate = [&](Probe&) { made = zero / zero; };
    // Added in every case, so the between-frames run also passes through a drawing NaN with the
    // option on.
    auto& drawing = f.engine->emplace<NanInDraw>();
    f.frame();
    if (where == Where::Draw) made = drawing.value;
    if (where == Where::BetweenFrames) made = zero / zero;
    // Runs in the death test's child process. Code 0 means that the NaN was made and nothing
    // stopped the program; code 1 means that the division never took effect.
    std::exit(std::isnan(made) ? 0 : 1);
  };
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer takes the signal itself, reports where it came from and exits.
  EXPECT_EXIT(run(Where::Update, true), testing::ExitedWithCode(1), "AddressSanitizer: FPE");
#else
  // The signal arrives inside the update hook, so the exit call at the end of run is not reached.
  EXPECT_EXIT(run(Where::Update, true), testing::KilledBySignal(SIGFPE), "");
#endif
  EXPECT_EXIT(run(Where::Update, false), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(run(Where::Draw, true), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(run(Where::BetweenFrames, true), testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace pz::test
