#pragma once
// The game booted as it boots, then a playable scene (the sandbox unless told otherwise) loaded
// and built, driven by an input script: the one boot fixture of the game's scenario tests, with
// helpers to place things in it, find them, hold controller sticks and buttons, and run time on.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "tests/support/test_engine.h"

namespace pz {
class Input;
}

namespace pz::game {
class DragDetect;
class ItemManager;
class ToolBar;
class achManager;
}  // namespace pz::game

namespace pz::test {

struct SandboxOptions {
  std::string script;  ///< input script; its lines count from kFirstFrame on
  DeviceType device = DeviceType::Desktop;
  std::uint64_t seed = 1;
  std::optional<std::filesystem::path> record;           ///< record the run's input here
  std::string scene = "Worlds/Default";                  ///< the scene loaded after boot
  std::vector<std::pair<std::string, int>> preferences;  ///< stored before boot
  /// Frames the boot scene runs before the scene is loaded: 2 lets the first playable scene be
  /// built and the sign-in to the game services complete, as on the way through the menu.
  int bootFrames = 1;
  bool forgetBootLog = false;  ///< clear the recent log lines of the boot, so only the scene's are read
};

/// Boots (frame 1), loads the scene (frame 2); script lines count from frame 3 on (with the default
/// of one boot frame). The global settings and the pickers' shared numbers start as at process start.
class SandboxWorld {
 public:
  static constexpr long long kFirstFrame = 3;
  explicit SandboxWorld(SandboxOptions options);
  explicit SandboxWorld(const std::string& script = "", DeviceType device = DeviceType::Desktop,
                        std::optional<std::filesystem::path> record = {});

  Engine& engine() { return t_.engine(); }
  Scene& scene() { return t_->scene(); }
  TestEngine& test() { return t_; }
  Input& input();
  /// Loads a scene and runs the frame that builds it.
  void go(const std::string& path);

  // -- time --------------------------------------------------------------------------------------
  void frames(int n = 1) { t_.frames(n); }
  /// Runs frames of 1/60 s until about the given seconds of unscaled time have passed.
  void seconds(float s) { t_.frames(static_cast<int>(s * 60 + 0.5f)); }
  /// Runs frames until frameCount reaches frame (the frame's script lines apply in it).
  void runTo(long long frame);
  /// Runs frames until at least one more physics step has run.
  void nextStep();

  // -- finding -----------------------------------------------------------------------------------
  /// The scene object at path, or else the last one named path; throws when there is none.
  GameObject& object(const std::string& path);
  /// The only (or last) component of kind T in the scene, inactive objects included; throws when
  /// there is none.
  template <class T>
  T& component() {
    T* found = nullptr;
    for (auto& o : scene().objects())
      if (T* c = o->getComponent<T>()) found = c;
    if (!found) throw std::runtime_error("the scene lacks a component");
    return *found;
  }
  /// The component T on the object at path; throws when either is missing.
  template <class T>
  T& on(const std::string& path) {
    GameObject* obj = scene().find(path);
    if (!obj) throw std::runtime_error("no object " + path);
    T* c = obj->getComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  game::ItemManager& items();
  game::DragDetect& drag();
  game::ToolBar& toolBar();
  game::achManager& achievements();
  /// Live objects (not being removed) with exactly this name.
  std::vector<GameObject*> named(const std::string& name);
  /// How many active objects, not being removed, bear exactly this name.
  int count(const std::string& name);
  /// Recent log lines that contain fragment.
  int logLines(std::string_view fragment);

  // -- placing -----------------------------------------------------------------------------------
  /// A copy of the named template at a world point, upright; throws when the template is missing.
  GameObject& spawn(const std::string& templateName, Vec2 at);
  /// A copy of the template at `at`, named name, floating (gravity off), mirrored when asked.
  GameObject& place(const std::string& templateName, const std::string& name, Vec2 at, bool mirrored = false);
  /// A crate of the given mass, at rest in the air with gravity off, named name.
  GameObject& crate(Vec2 at, float mass = 2, const std::string& name = "Box");
  /// A static slab of scenery at `at` on the given layer.
  GameObject& slab(Vec2 at, const std::string& name, int layer);
  /// The y of the ground's top surface in the sandbox scene.
  float groundTop();
  /// Turns gravity off for obj and every body below it.
  static void weightless(GameObject& obj);

  // -- controller input --------------------------------------------------------------------------
  /// Holds a named axis at value from the next frame on.
  void stick(const std::string& axis, float value);
  /// Presses or lets go of a named button from the next frame on.
  void button(const std::string& name, bool down);

 private:
  TestEngine t_;
};

}  // namespace pz::test
