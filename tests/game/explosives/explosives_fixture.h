#pragma once
// The real sandbox scene with helpers to drop props into it and watch them for a while.

#include <string>

#include "engine/core/engine.h"
#include "tests/support/test_engine.h"

namespace pz::test {

/// Boots, loads "Worlds/Default" and lets the scene settle.
class World {
 public:
  World();

  Engine& engine() { return t_.engine(); }
  Scene& scene() { return t_->scene(); }
  /// A copy of the named template at (x, y); throws when the template is missing.
  GameObject& spawn(const std::string& templateName, Vec2 at);
  /// A floating crate (gravity off) of the given mass, named name.
  GameObject& crate(Vec2 at, const std::string& name = "Box", float mass = 2);
  /// A static slab of scenery at (x, y) on the given layer.
  GameObject& slab(Vec2 at, const std::string& name, int layer);
  void frames(int n) { t_.frames(n); }
  /// Runs frames of 1/60 s until about the given seconds of unscaled time have passed.
  void seconds(float s) { t_.frames(static_cast<int>(s * 60 + 0.5f)); }
  /// How many active objects bear exactly this name.
  int count(const std::string& name);
  /// The y of the ground's top surface in the sandbox scene.
  float groundTop();

 private:
  TestEngine t_;
};

}  // namespace pz::test
