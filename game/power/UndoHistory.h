#pragma once
// UndoHistory: the player's world changes as steps that can be taken back and done again. A step
// holds the changes of one press (a burst of spawns, a sweep of the delete tool, a paint stroke).
// Objects are known by an id that follows them through deletes and restores, so an older step
// still finds an object that a later undo brought back.

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "engine/core/game_object.h"

namespace pz {
class Engine;
}

namespace pz::game {

class UndoHistory;
using ObjectId = std::size_t;

/// One change to the world; false from undo or redo means its object is gone and nothing was done.
class Change {
 public:
  virtual ~Change() = default;
  virtual bool undo(UndoHistory& h) = 0;
  virtual bool redo(UndoHistory& h) = 0;
};

struct Step {
  std::string label;  ///< "spawn", "delete", "paint" ... for the log
  std::vector<std::unique_ptr<Change>> changes;
};

class UndoHistory {
 public:
  /// Steps kept; older ones are forgotten.
  static constexpr std::size_t kMaxSteps = 256;

  explicit UndoHistory(Engine& engine) : engine_(engine) {}
  Engine& engine() const { return engine_; }

  // -- recording -----------------------------------------------------------------------------
  /// A new step; it clears what could be redone.
  Step& begin(std::string label);
  /// The step being recorded (the last begun), or null once undo or redo has run since.
  Step* open() { return open_; }
  void close() { open_ = nullptr; }

  // -- taking back and doing again -------------------------------------------------------------
  /// Takes back the latest step that still applies, skipping (with an info line) those whose
  /// objects are all gone. False when nothing was left to undo.
  bool undo();
  bool redo();
  std::size_t undoCount() const { return done_.size(); }
  std::size_t redoCount() const { return undone_.size(); }

  // -- object ids ------------------------------------------------------------------------------
  ObjectId idOf(GameObject& obj);
  /// The object bearing id now, or null when it is gone (or going at the end of this frame).
  GameObject* object(ObjectId id) const;
  /// The id now names obj (a restored copy of the object it named).
  void rebind(ObjectId id, GameObject& obj);
  /// The id of obj when it has one.
  bool knownId(const GameObject& obj, ObjectId& id) const;

 private:
  bool apply(std::deque<Step>& from, std::deque<Step>& to, bool undoing);
  Engine& engine_;
  std::deque<Step> done_, undone_;
  Step* open_ = nullptr;
  std::vector<Ref<GameObject>> objects_;
  absl::flat_hash_map<const GameObject*, ObjectId> ids_;
};

}  // namespace pz::game
