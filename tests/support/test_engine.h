#pragma once
// A headless engine for scenario tests: a fresh persistent folder, the built data folder, every
// subsystem installed, frames of 1/60 s.

#include <filesystem>
#include <memory>
#include <string>

#include "app/systems.h"

namespace pz::test {

struct TestEngineOptions {
  std::vector<ScriptEvent> script;
  std::optional<DeviceType> device = DeviceType::Desktop;
  std::uint64_t seed = 1;
  bool installSystems = true;
  std::filesystem::path persistentDir;              ///< empty: a fresh temporary folder
  std::optional<std::filesystem::path> recordFile;  ///< record the run's input here
  bool drawEveryFrame = false;                      ///< draw every frame, as a window does (benchmarks of whole frames)
};

class TestEngine {
 public:
  explicit TestEngine(TestEngineOptions options = {});
  ~TestEngine();
  Engine& engine() { return *engine_; }
  Engine* operator->() { return engine_.get(); }
  /// Runs n frames of 1/60 s.
  void frames(int n = 1);
  /// Loads a scene and runs the frame that builds it.
  void loadScene(const std::string& path);
  const std::filesystem::path& persistentDir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  bool ownDir_ = false;
  std::unique_ptr<Engine> engine_;
};

}  // namespace pz::test
