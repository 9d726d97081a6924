#pragma once
// Engine: the frame loop and everything one run of the game shares (clock, random generator, log,
// preferences, folders, device type, scene, content, routines and subsystems).
//
// One frame, in order: pending scene load; input; fixed steps (starts, fixedUpdate hooks, physics
// step, collision and trigger events); starts then updates; routines; animators and particles; late
// updates; draw; removals.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/content.h"
#include "engine/core/frame_profile.h"
#include "engine/core/random.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene.h"
#include "engine/core/system.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"

namespace pz {

struct EngineConfig {
  bool headless = false;                     ///< no window and no audio device
  std::optional<long long> frames;           ///< quit after this many frames
  std::optional<float> frameTime;            ///< fixed frame time, seconds (1/60 when headless)
  std::filesystem::path dataPath;            ///< Plimzot_Data (default: beside the executable)
  std::filesystem::path persistentDataPath;  ///< default: $XDG_DATA_HOME/plimzot
  std::optional<DeviceType> device;          ///< default: detected
  std::optional<std::uint64_t> seed;         ///< default: random (the engine then fills it in)
  std::optional<std::string> scene;          ///< replaces the first scene start-up asks for
  std::optional<std::filesystem::path> logFile;
  std::optional<std::filesystem::path> recordFile;  ///< write the run's input here as a script
  int statsEvery = 0;                               ///< log frame time and memory every this many frames
  std::string bootScene = "Boot";                   ///< loaded first, once
  bool echoLog = true;                              ///< log lines also on stderr
  bool drawEveryFrame = false;                      ///< headless runs draw every frame, not only for screenshots
  bool printProfile = false;                        ///< print the frame profile's summary at quit
  /// Stop with SIGFPE at the first invalid floating-point operation (one that makes a NaN) in the
  /// frame's game phases, so a debugger shows where a non-finite value is born. Drawing runs
  /// without: the software rasteriser trips them in its own work.
  bool trapInvalidFloats = false;
};

namespace detail {
/// A small number per system type, so that looking a system up is an array read: components
/// ask for their systems many times a frame.
inline std::size_t nextSystemSlot() {
  static std::size_t next = 0;
  return next++;
}
template <class T>
std::size_t systemSlot() {
  static const std::size_t slot = nextSystemSlot();
  return slot;
}
}  // namespace detail

class Engine {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // -- shared services -----------------------------------------------------------------------
  Log& log() { return log_; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  Random& random() { return random_; }
  Preferences& preferences() { return *prefs_; }
  Scene& scene() { return scene_; }
  ContentStore& content() { return content_; }
  RoutineScheduler& routines() { return routines_; }
  FrameProfile& profile() { return profile_; }
  const EngineConfig& config() const { return config_; }
  DeviceType deviceType() const { return device_; }
  const std::filesystem::path& dataPath() const { return config_.dataPath; }
  const std::filesystem::path& persistentDataPath() const { return config_.persistentDataPath; }
  bool headless() const { return config_.headless; }

  // -- subsystems and services, by type ------------------------------------------------------
  template <class T>
  T& add(std::unique_ptr<T> system);
  template <class T, class... A>
  T& emplace(A&&... args) {
    return add(std::make_unique<T>(std::forward<A>(args)...));
  }
  template <class T>
  T* get() const;

  // -- scenes --------------------------------------------------------------------------------
  /// Loads a scene by path ("Worlds/Menu") at the start of the next frame. The new scene is read
  /// and checked before the old one is cleared: a scene that cannot load is an error line and the
  /// old scene stays. With config.scene, the first load asked for after the boot scene loads that
  /// scene instead, and if it cannot load the run quits with exit code 1.
  void loadScene(std::string path);
  void reloadActiveScene() { loadScene(scene_.path()); }
  /// Loads the boot scene now.
  bool loadBootScene();
  const std::optional<std::string>& pendingScene() const { return pendingScene_; }

  /// Scaled time carried over to the next frame's fixed steps (less than one step). A saved world
  /// keeps it, so the steps fall on the same frames after loading.
  double fixedStepBacklog() const { return fixedAccumulator_; }
  void setFixedStepBacklog(double seconds) { fixedAccumulator_ = std::max(0.0, seconds); }

  // -- the loop ------------------------------------------------------------------------------
  /// Runs frames until quit; returns the process exit code (0, or 1 when --scene could not load).
  int run();
  /// One frame of realDelta seconds of real time.
  void runFrame(float realDelta);
  /// Quits through the normal path after this frame: quit hooks run once.
  void quit() { quitRequested_ = true; }
  bool quitting() const { return quitRequested_; }
  bool finished() const { return finished_; }
  /// Runs the quit path now (quit hooks once, systems shut down); safe to call twice.
  void shutdown();

  /// Asks for a screenshot of this frame's drawing (headless runs draw only then).
  void requestScreenshot(std::filesystem::path file) { screenshots_.push_back(std::move(file)); }
  std::vector<std::filesystem::path> takeScreenshotRequests() { return std::exchange(screenshots_, {}); }
  bool screenshotDue() const { return !screenshots_.empty(); }
  /// Whether this frame is drawn: always in a window; headless only for a screenshot, or every
  /// frame when drawEveryFrame asks so (benchmarks of whole frames).
  bool drawDue() const { return !config_.headless || config_.drawEveryFrame || screenshotDue(); }

 private:
  void applyPendingLoad();
  void noteFrameTime(double seconds);
  void runFixedSteps();
  template <class F>
  void forSystems(F&& f);

  EngineConfig config_;
  Log log_;
  Clock clock_;
  Random random_;
  DeviceType device_;
  std::unique_ptr<Preferences> prefs_;
  Scene scene_;
  ContentStore content_;
  RoutineScheduler routines_;
  FrameProfile profile_;
  std::vector<std::unique_ptr<System>> systems_;
  std::vector<System*> bySlot_;  // by detail::systemSlot<T>()
  std::optional<std::string> pendingScene_;
  std::vector<std::filesystem::path> screenshots_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  bool finished_ = false;
  bool firstSceneAsked_ = false;       // the first load after the boot scene has been asked for
  bool pendingIsChosenScene_ = false;  // the pending load is config.scene
  int exitCode_ = 0;
  struct FrameStats {
    long long first = 0;  // first frame of the window
    int count = 0;
    double total = 0, worst = 0;  // seconds
  } stats_;
};

template <class T>
T& Engine::add(std::unique_ptr<T> system) {
  T& ref = *system;
  const std::size_t slot = detail::systemSlot<T>();
  if (bySlot_.size() <= slot) bySlot_.resize(slot + 1, nullptr);
  bySlot_[slot] = system.get();
  systems_.push_back(std::move(system));
  return ref;
}

template <class T>
T* Engine::get() const {
  const std::size_t slot = detail::systemSlot<T>();
  return slot < bySlot_.size() ? static_cast<T*>(bySlot_[slot]) : nullptr;
}

}  // namespace pz
