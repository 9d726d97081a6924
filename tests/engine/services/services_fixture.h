#pragma once
// A headless engine with only the local game services, over a scratch persistent folder.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/services/local_game_services.h"

namespace pz::test {

inline std::filesystem::path scratchFolder(const std::string& tag) {
  static std::atomic<int> counter{0};
  auto dir = std::filesystem::temp_directory_path() /
             ("pz-services-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline int errorLines(const Log& log) {
  return static_cast<int>(std::count_if(log.recent().begin(), log.recent().end(),
                                        [](const std::string& l) { return l.starts_with("[error]"); }));
}

/// Records the completions an operation delivers.
struct Outcome {
  std::vector<bool> results;
  GameServices::Completion callback() {
    return [this](bool ok) { results.push_back(ok); };
  }
  bool delivered() const { return !results.empty(); }
  std::optional<bool> result() const { return results.empty() ? std::nullopt : std::optional<bool>(results.back()); }
};

struct ServicesFixture {
  std::filesystem::path dir;
  bool ownDir = true;
  std::unique_ptr<Engine> engine;
  GameServices* services = nullptr;

  /// A fresh persistent folder, or the given one (to see what a later run of the game finds).
  explicit ServicesFixture(std::filesystem::path persistent = {}) {
    ownDir = persistent.empty();
    dir = ownDir ? scratchFolder("run") : std::move(persistent);
    EngineConfig c;
    c.headless = true;
    c.frameTime = 1.0f / 60;
    c.dataPath = dir / "data";
    c.persistentDataPath = dir;
    c.seed = 5;
    c.echoLog = false;
    engine = std::make_unique<Engine>(c);
    services = &installLocalGameServices(*engine);
  }
  ~ServicesFixture() {
    engine.reset();
    std::error_code ec;
    if (ownDir) std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path storeFile() const { return dir / "services.db"; }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->runFrame(1.0f / 60);
  }
  Log& log() { return engine->log(); }
  /// Activates and signs in, and runs the frame that delivers the sign-in.
  bool signIn() {
    services->activate();
    Outcome o;
    services->authenticate(o.callback());
    frames(1);
    return o.result().value_or(false);
  }
  /// Reports a score and runs the frame that delivers its completion.
  bool report(long long score, const std::string& board) {
    Outcome o;
    services->reportScore(score, board, o.callback());
    frames(1);
    return o.result().value_or(false);
  }
};

/// Sets an environment variable for one scope (the sign-in name comes from $USER).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace pz::test
