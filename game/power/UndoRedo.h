#pragma once
// UndoRedo: the sandbox's undo and redo. Ctrl+Z takes back the last world change the player
// made, Ctrl+Shift+Z and Ctrl+Y do it again; two buttons beside the catalogue call the same.
// The sandbox's tools report each change here as they make it; what one press does (a burst of
// spawns, a sweep of the delete tool, a paint stroke) is one step.

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "game/common/world_changes.h"
#include "game/power/UndoHistory.h"
#include "game/power/changes.h"

namespace pz {
class Joint2D;
}

namespace pz::game {

class UndoRedo : public ComponentOf<UndoRedo>, public WorldChanges {
 public:
  UndoRedo() = default;
  /// A copy starts with an empty history.
  UndoRedo(const UndoRedo& other) : ComponentOf(other), WorldChanges(other) {}

  /// Takes in an editor build that arrived from the editor as one step.
  void start() override;
  void update() override;

  // bound to the buttons
  void Undo();
  void Redo();

  /// The running scene's history keeper, or null where there is none (scenes without it).
  static UndoRedo* of(Engine& engine);

  // -- what the tools report ------------------------------------------------------------------
  void spawned(GameObject& obj) override;
  /// Before the object goes.
  void deleting(GameObject& obj) override;
  void joined(Joint2D& joint, const std::vector<GameObject*>& bodiesAdded = {});
  /// Before the change is made.
  void changingLook(GameObject& obj, Look what) override;

  UndoHistory* history() { return history_.get(); }
  /// Drops every step (a loaded world replaced the objects they were about).
  void forget();

 private:
  Step& step(const char* label);
  std::unique_ptr<UndoHistory> history_;
  long long stepFrame_ = -1;  // the frame the open step began in
  bool stroke_ = false;       // the open step lasts while the primary button stays down
};

void registerUndoRedo();

}  // namespace pz::game
