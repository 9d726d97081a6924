#pragma once
// The real editor scene, booted as the game boots, in a folder of its own: the data folder is
// <temp>/Plimzot_Data (a link to the built one), so the level file lands in <temp>/level.lem and
// tests never share it.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/input/key.h"

namespace pz {
class Slider;
class InputField;
class Toggle;
}  // namespace pz

namespace pz::game {
class CustomObjectManager;
class lemManager;
}  // namespace pz::game

namespace pz::test {

class EditorWorld {
 public:
  /// Whether the folder the level file goes in (beside the data folder) is there to write in.
  enum class LevelFolder { Writable, Missing };
  /// Boots (frame 1), opens "Worlds/CustomItems" (frame 2) and runs one more frame.
  explicit EditorWorld(LevelFolder folder = LevelFolder::Writable);
  ~EditorWorld();

  Engine& engine() { return *engine_; }
  Scene& scene() { return engine_->scene(); }
  game::CustomObjectManager& editor();
  game::lemManager& levelHolder();
  /// <temp>/level.lem, where the editor's save goes.
  std::filesystem::path levelFile() const { return dir_ / "level.lem"; }
  /// <temp>/persistent/level.lem, where it goes when the folder beside the data folder is missing.
  std::filesystem::path persistentLevelFile() const { return dir_ / "persistent" / "level.lem"; }

  void frames(int n = 1);
  /// Puts the pointer over a world point (through the main camera) and runs a frame.
  void pointAt(Vec2 world);
  /// Presses and releases a mouse button (0 left, 1 right) at a world point.
  void click(Vec2 world, int button = 0);
  /// Presses and releases a key.
  void press(Key key);
  /// The build holder's placed objects, in child order.
  std::vector<GameObject*> placed();

  // the editor's widgets, by field
  static void set(Slider* slider, float value);
  static void set(InputField* field, const std::string& text);
  static void set(Toggle* toggle, bool on);

 private:
  std::filesystem::path dir_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace pz::test
