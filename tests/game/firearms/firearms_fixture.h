#pragma once
// The real sandbox scene, booted as the game boots, with helpers to place items in the air and
// count what they fire.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "tests/support/test_engine.h"

namespace pz::test {

/// Boots (frame 1) and loads "Worlds/Default" (frame 2); script lines count from frame 3 on.
class SandboxWorld {
 public:
  static constexpr long long kFirstFrame = 3;
  explicit SandboxWorld(const std::string& script = "", std::uint64_t seed = 1);

  Engine& engine() { return t_.engine(); }
  Scene& scene() { return t_->scene(); }
  void frames(int n) { t_.frames(n); }
  /// Runs frames until frameCount reaches frame (that frame's script lines apply in it).
  void runTo(long long frame);
  /// Runs frames until at least one more physics step has run.
  void nextStep();

  /// A copy of the template at `at`, named name, floating (gravity off), mirrored when asked.
  GameObject& place(const std::string& templateName, const std::string& name, Vec2 at, bool mirrored = false);
  /// Live objects (not being removed) with exactly this name.
  std::vector<GameObject*> named(const std::string& name);

 private:
  TestEngine t_;
};

}  // namespace pz::test
