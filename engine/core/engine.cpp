#include "engine/core/engine.h"

#include <cfenv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>

#include "engine/platform/files.h"
#include "engine/platform/quit_signals.h"

namespace pz {

namespace {

// A run always knows its seed, so a recording of it can name the seed that replays it.
EngineConfig withSeed(EngineConfig config) {
  if (!config.seed) config.seed = std::random_device{}();
  return config;
}

// Traps on invalid floating-point operations (--fp-traps), where the C library offers them.
#if defined(__GLIBC__)
constexpr bool kCanTrapFloats = true;
void trapInvalidFloats(bool on) {
  if (on) feenableexcept(FE_INVALID);
  else fedisableexcept(FE_INVALID);
}
#else
constexpr bool kCanTrapFloats = false;
void trapInvalidFloats(bool) {}
#endif

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(withSeed(std::move(config))),
      random_(*config_.seed),
      device_(config_.device.value_or(detectDeviceType())),
      scene_(*this),
      content_(*this),
      routines_(clock_, log_) {
  log_.setEchoToStderr(config_.echoLog);
  if (config_.dataPath.empty()) config_.dataPath = defaultDataPath();
  if (config_.persistentDataPath.empty()) config_.persistentDataPath = defaultPersistentDataPath();
  std::error_code ec;
  std::filesystem::create_directories(config_.persistentDataPath, ec);
  if (ec) log_.error("cannot create the data folder " + config_.persistentDataPath.string() + ": " + ec.message());
  log_.addFileKeepingPrevious(config_.persistentDataPath / "plimzot.log");
  for (const auto& file : removeLeftoverTemps(config_.persistentDataPath))
    log_.info("removed " + file.string() + ", left half-written by a run that was stopped while saving");
  std::error_code same;
  if (config_.logFile &&
      !std::filesystem::equivalent(*config_.logFile, config_.persistentDataPath / "plimzot.log", same))
    log_.addFile(*config_.logFile);
  prefs_ = std::make_unique<Preferences>(config_.persistentDataPath / "prefs.json", log_);
  if (config_.headless && !config_.frameTime) config_.frameTime = 1.0f / 60;
  if (config_.trapInvalidFloats && !kCanTrapFloats) {
    log_.error("--fp-traps: this system cannot trap floating-point operations; the run goes on without");
    config_.trapInvalidFloats = false;
  }
}

Engine::~Engine() {
  // Objects go before the systems they may still talk to in their destructors.
  scene_.clearForLoad();
}

void Engine::loadScene(std::string path) {
  const bool first = !std::exchange(firstSceneAsked_, true);
  pendingIsChosenScene_ = first && config_.scene;
  pendingScene_ = pendingIsChosenScene_ ? *config_.scene : std::move(path);
}

bool Engine::loadBootScene() {
  firstSceneAsked_ = false;  // the boot scene's own request is the first
  log_.info("loading scene " + config_.bootScene);
  scene_.setPath(config_.bootScene);
  return content_.buildScene(config_.bootScene, scene_);
}

void Engine::applyPendingLoad() {
  if (!pendingScene_) return;
  const std::string path = std::exchange(pendingScene_, std::nullopt).value();
  log_.info("loading scene " + path);
  PreparedScene prepared = content_.prepareScene(path);
  if (!prepared) {
    if (std::exchange(pendingIsChosenScene_, false)) {
      log_.error("cannot load the scene \"" + path + "\" asked for by --scene; quitting");
      exitCode_ = 1;
      quit();
    } else {
      log_.error("cannot load the scene \"" + path + "\"; staying in \"" + scene_.path() + "\"");
    }
    return;
  }
  pendingIsChosenScene_ = false;
  scene_.clearForLoad();
  scene_.setPath(path);
  content_.placeScene(prepared, scene_);
}

template <class F>
void Engine::forSystems(F&& f) {
  for (std::size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
}

void Engine::runFixedSteps() {
  fixedAccumulator_ += clock_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= clock_.fixedDeltaTime && steps < clock_.maxFixedStepsPerFrame) {
    fixedAccumulator_ -= clock_.fixedDeltaTime;
    clock_.fixedTime += clock_.fixedDeltaTime;
    // Whatever came into the scene since the last starts begins before it meets the step: a body
    // spawned into a contact hands its collision to components that have started.
    scene_.runStarts();
    const std::size_t waitingStarts = scene_.pendingStartCount();  // inactive ones stay waiting
    scene_.runFixedUpdates();
    if (scene_.pendingStartCount() > waitingStarts) scene_.runStarts();  // spawned by fixedUpdate
    forSystems([&](System& s) { s.fixedStep(*this); });
    ++steps;
  }
  // A frame too slow to catch up drops the time it could not simulate.
  if (steps == clock_.maxFixedStepsPerFrame)
    fixedAccumulator_ = std::min(fixedAccumulator_, double(clock_.fixedDeltaTime));
}

void Engine::runFrame(float realDelta) {
  ++clock_.frameCount;
  const bool traps = config_.trapInvalidFloats;
  if (traps) trapInvalidFloats(true);
  ProfileTimer timer;
  auto phase = [&](FramePhase p) { profile_.addPhase(p, timer.lap()); };
  applyPendingLoad();  // 1. scene load
  phase(FramePhase::Load);
  forSystems([&](System& s) { s.beginFrame(*this); });  // 2. input
  phase(FramePhase::Input);

  clock_.unscaledDeltaTime = std::min(realDelta, clock_.maximumDeltaTime);
  clock_.unscaledTime += clock_.unscaledDeltaTime;
  clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
  clock_.time += clock_.deltaTime;

  runFixedSteps();  // 3. physics
  phase(FramePhase::FixedSteps);
  scene_.runStarts();  // 4. starts, then updates
  phase(FramePhase::Starts);
  scene_.runUpdates();
  phase(FramePhase::Updates);
  routines_.resumeReady();  // 5. routines
  phase(FramePhase::Routines);
  forSystems([&](System& s) { s.animate(*this); });  // 6. animators, particles
  phase(FramePhase::Animate);
  scene_.runLateUpdates();  // 7. late updates
  phase(FramePhase::LateUpdates);
  // Traps are off while drawing (the software rasteriser trips them in its own work), at the end
  // of the frame (the window's libraries) and between frames.
  if (traps) trapInvalidFloats(false);
  forSystems([&](System& s) { s.draw(*this); });  // 8. draw
  if (traps) trapInvalidFloats(true);
  phase(FramePhase::Draw);
  scene_.flushRemovals();  // 9. removals
  if (traps) trapInvalidFloats(false);
  forSystems([&](System& s) { s.endFrame(*this); });
  phase(FramePhase::Removals);
  profile_.endFrame();

  if (config_.frames && clock_.frameCount >= *config_.frames) quit();
}

void Engine::shutdown() {
  if (finished_) return;
  finished_ = true;
  scene_.runQuitHooks();
  forSystems([&](System& s) { s.shutdown(*this); });
  if (config_.printProfile) std::fputs(profile_.summary().c_str(), stdout);
}

namespace {

/// The process's resident memory in kB (0 where /proc cannot tell).
long long residentKilobytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long pages = 0, resident = 0;
  const int read = std::fscanf(f, "%lld %lld", &pages, &resident);
  std::fclose(f);
  return read == 2 ? resident * 4 : 0;
}

}  // namespace

// Wall-clock time is measured here only to be reported; nothing in the game reads it.
void Engine::noteFrameTime(double seconds) {
  if (config_.statsEvery <= 0) return;
  if (stats_.count == 0) stats_.first = clock_.frameCount;
  ++stats_.count;
  stats_.total += seconds;
  stats_.worst = std::max(stats_.worst, seconds);
  if (stats_.count < config_.statsEvery) return;
  char line[200];
  std::snprintf(line, sizeof line, "frame stats: frames %lld-%lld mean %.3f ms max %.3f ms rss %lld kB objects %zu",
                stats_.first, clock_.frameCount, 1000 * stats_.total / stats_.count, 1000 * stats_.worst,
                residentKilobytes(), scene_.objects().size());
  log_.info(line);
  stats_ = {};
}

int Engine::run() {
  using SteadyClock = std::chrono::steady_clock;
  auto last = SteadyClock::now();
  const QuitSignals signals;  // SIGTERM and SIGINT quit through the normal path, saves included
  while (!quitRequested_) {
    if (const int signal = QuitSignals::take()) {
      log_.info(std::string("quitting on ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT"));
      quit();
      break;
    }
    float delta;
    const auto start = SteadyClock::now();
    if (config_.frameTime) {
      delta = *config_.frameTime;
    } else {
      delta = std::chrono::duration<float>(start - last).count();
      last = start;
    }
    runFrame(delta);
    noteFrameTime(std::chrono::duration<double>(SteadyClock::now() - start).count());
  }
  shutdown();
  return exitCode_;
}

}  // namespace pz
