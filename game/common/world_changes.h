#pragma once
// WorldChanges: where the code that changes the world reports each change as it makes it, so the
// change can be taken back. The keeper of the changes (the sandbox's undo history) must read the
// state of the items and behaviours it puts back, so it lives above them; they report through
// this and it answers here. Where a scene has no keeper, nothing is reported.

namespace pz {
class Engine;
class GameObject;
}  // namespace pz

namespace pz::game {

/// What a look change touches.
enum class Look { Colour, Picture, Scale };

class WorldChanges {
 public:
  /// The running scene's keeper of changes, or null where there is none.
  static WorldChanges* of(Engine& engine);
  /// How to find the keeper; set by the folder that holds it when it registers its kinds.
  static void setKeeper(WorldChanges* (*find)(Engine&));

  virtual void spawned(GameObject& obj) = 0;
  /// Before the object goes.
  virtual void deleting(GameObject& obj) = 0;
  /// Before the change is made.
  virtual void changingLook(GameObject& obj, Look what) = 0;

 protected:
  WorldChanges() = default;
  WorldChanges(const WorldChanges&) = default;
  WorldChanges& operator=(const WorldChanges&) = default;
  ~WorldChanges() = default;
};

}  // namespace pz::game
