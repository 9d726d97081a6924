#pragma once
// The real sandbox scene, booted as the game boots, with helpers to spawn templates and hold
// controller sticks and buttons.

#include <stdexcept>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "tests/support/test_engine.h"

namespace pz::test {

class SandboxWorld {
 public:
  SandboxWorld();

  Engine& engine() { return t_.engine(); }
  Scene& scene() { return t_->scene(); }
  Input& input();
  void frames(int n = 1) { t_.frames(n); }
  /// A copy of the named template at a world point, upright.
  GameObject& spawn(const std::string& templateName, Vec2 at);
  /// The scene object at path; throws when missing.
  GameObject& object(const std::string& path);
  /// The only (or last) component of kind T in the scene; throws when missing.
  template <class T>
  T& component() {
    T* found = nullptr;
    for (auto& o : scene().objects())
      if (T* c = o->getComponent<T>()) found = c;
    if (!found) throw std::runtime_error("the sandbox scene lacks a component");
    return *found;
  }
  /// Holds a named axis at value from the next frame on.
  void stick(const std::string& axis, float value);
  /// Presses or lets go of a named button from the next frame on.
  void button(const std::string& name, bool down);
  /// Turns gravity off for obj and every body below it.
  static void weightless(GameObject& obj);

 private:
  TestEngine t_;
};

}  // namespace pz::test
