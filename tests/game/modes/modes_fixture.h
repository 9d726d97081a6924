#pragma once
// The game booted (signed in to the local game services), then one of the modes' scenes loaded.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/common/ValueHolder.h"
#include "tests/support/test_engine.h"

namespace pz::test {

/// Boots like the game, loads path and runs its first frame.
class ModeScene {
 public:
  explicit ModeScene(const std::string& path, DeviceType device = DeviceType::Desktop)
      : t_(TestEngineOptions{.device = device}) {
    game::ValueHolder::resetSettings();
    EXPECT_TRUE(t_->loadBootScene());
    t_.frames(2);  // the first scene is built and the sign-in has completed
    t_->log().clearRecent();  // start-up's own lines (no achievement file yet) are not the scene's
    t_.loadScene(path);
    EXPECT_EQ(t_->scene().path(), path);
  }

  Engine& engine() { return t_.engine(); }
  Scene& scene() { return t_->scene(); }
  TestEngine& test() { return t_; }
  void frames(int n = 1) { t_.frames(n); }
  /// Runs whole frames of 1/60 s until at least seconds of game time have passed.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }

  /// The component T on the object at path; fails the test when either is missing.
  template <class T>
  T& on(const std::string& path) {
    GameObject* obj = scene().find(path);
    if (!obj) throw std::runtime_error("no object " + path);
    T* c = obj->getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }

  /// Log lines containing fragment.
  int logLines(std::string_view fragment) {
    int n = 0;
    for (const std::string& line : engine().log().recent())
      if (line.find(fragment) != std::string::npos) ++n;
    return n;
  }

 private:
  TestEngine t_;
};

}  // namespace pz::test
