/*
 * Builds a headless Engine with a fixed time step and a data folder of its own, and removes that
 * folder afterwards if it made it.
 */
#include "tests/support/test_engine.h"

#include <atomic>
#include <unistd.h>

namespace pz::test {

TestEngine::TestEngine(TestEngineOptions options) {
  static std::atomic<int> counter{0};
  dir_ = options.persistentDir;
  if (dir_.empty()) {
    // The process id separates test processes and the counter separates engines within one.
    dir_ = std::filesystem::temp_directory_path() /
           ("plimzot-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir_);
    ownDir_ = true;
  }
  registerAllComponents();
  EngineConfig config;
  config.headless = true;
  config.frameTime = 1.0f / 60;
  config.dataPath = PZ_DATA_DIR;
  config.persistentDataPath = dir_;
  config.device = options.device;
  config.seed = options.seed;
  config.echoLog = false;
  config.recordFile = options.recordFile;
  config.drawEveryFrame = options.drawEveryFrame;
  engine_ = std::make_unique<Engine>(config);
  if (options.installSystems) installSystems(*engine_, options.script);
}

TestEngine::~TestEngine() {
  // The engine goes first, while its folder still exists. The error code keeps a failed removal
  // from throwing out of the destructor.
  engine_.reset();
  if (ownDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

void TestEngine::frames(int n) {
  for (int i = 0; i < n; ++i) engine_->runFrame(1.0f / 60);
}

void TestEngine::loadScene(const std::string& path) {
  engine_->loadScene(path);
  frames(1);
}

}  // namespace pz::test
