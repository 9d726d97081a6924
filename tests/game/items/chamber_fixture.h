#pragma once
// The real ragdoll chamber, booted as the game boots, driven by an input script.

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "tests/support/test_engine.h"

namespace pz::test {

/// Boots (frame 1), loads "Worlds/RagdollChamber" (frame 2); script lines count from frame 3 on.
/// The pickers' shared numbers and the global settings start as at process start.
class Chamber {
 public:
  static constexpr long long kFirstFrame = 3;
  /// secretUnlocked: the stored preference, or none to leave the key absent.
  explicit Chamber(const std::string& script = "", std::optional<int> secretUnlocked = std::nullopt);

  Engine& engine() { return t_.engine(); }
  Scene& scene() { return t_->scene(); }
  /// The scene object at path, failing the test when it is missing.
  GameObject& object(const std::string& path);
  /// The one component of kind T in the scene (inactive objects included).
  template <class T>
  T& component();
  /// Runs frames until frameCount reaches frame (the frame's script lines apply in it).
  void runTo(long long frame);
  void frames(int n) { t_.frames(n); }
  /// Active objects with exactly this name.
  int countNamed(const std::string& name);

 private:
  TestEngine t_;
};

template <class T>
T& Chamber::component() {
  T* found = nullptr;
  for (auto& o : scene().objects())
    if (T* c = o->getComponent<T>()) found = c;
  if (!found) throw std::runtime_error("the chamber lacks a component");
  return *found;
}

}  // namespace pz::test
