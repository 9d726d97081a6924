#pragma once
// A headless engine with only the Input system, its named controls taken from content/input.json
// in the source tree (so these tests need no built data folder), frames of 1/60 s.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/platform/files.h"

namespace pz::test {

class InputFixture {
 public:
  InputFixture() {
    EngineConfig config;
    config.headless = true;
    config.frameTime = 1.0f / 60;
    config.dataPath = std::filesystem::path(PZ_SOURCE_DIR) / "content";
    config.persistentDataPath = std::filesystem::temp_directory_path() / "plimzot-input-test";
    config.seed = 1;
    config.echoLog = false;
    engine_ = std::make_unique<Engine>(config);
    input_ = &engine_->emplace<Input>(*engine_);
  }
  Engine& engine() { return *engine_; }
  Input& input() { return *input_; }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine_->runFrame(1.0f / 60);
  }
  /// Error lines written so far that contain fragment.
  int errorsContaining(const std::string& fragment) const {
    int n = 0;
    for (auto& line : engine_->log().recent())
      if (line.rfind("[error]", 0) == 0 && line.find(fragment) != std::string::npos) ++n;
    return n;
  }

 private:
  std::unique_ptr<Engine> engine_;
  Input* input_ = nullptr;
};

}  // namespace pz::test
