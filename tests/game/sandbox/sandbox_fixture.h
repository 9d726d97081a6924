#pragma once
// The real sandbox scene, booted as the game boots, driven by an input script.

#include <string>

#include "engine/core/engine.h"
#include "tests/support/test_engine.h"

namespace pz::game {
class DragDetect;
class ItemManager;
class ToolBar;
class achManager;
}  // namespace pz::game

namespace pz::test {

/// Boots (frame 1), loads "Worlds/Default" (frame 2); script lines count from frame 3 on.
class Sandbox {
 public:
  static constexpr long long kFirstFrame = 3;
  explicit Sandbox(const std::string& script = "", DeviceType device = DeviceType::Desktop,
                   std::optional<std::filesystem::path> record = {});

  Engine& engine() { return t_.engine(); }
  Scene& scene() { return t_->scene(); }
  game::ItemManager& items();
  game::DragDetect& drag();
  game::ToolBar& toolBar();
  game::achManager& achievements();
  /// Runs frames until frameCount reaches frame (the frame's script lines apply in it).
  void runTo(long long frame);
  void frames(int n) { t_.frames(n); }
  /// A crate of the given mass, at rest in the air with gravity off, named name.
  GameObject& crate(Vec2 at, float mass = 2, const std::string& name = "Box");

 private:
  TestEngine t_;
};

}  // namespace pz::test
