#pragma once
// The kinds of change an undo step holds: an object coming or going (spawn, delete), a join
// (weld, hinge, pin) and a change of looks or size (paint, texture, shrink and expand).

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/assets.h"
#include "game/common/world_changes.h"
#include "game/power/ObjectSnapshot.h"
#include "game/power/UndoHistory.h"

namespace pz {
class Joint2D;
}

namespace pz::game {

/// An object that appeared (spawn) or went (delete), with its subtree.
class PresenceChange final : public Change {
 public:
  /// Call before the object goes (a delete) or once it is there (a spawn).
  PresenceChange(UndoHistory& h, GameObject& obj, bool appeared);
  bool undo(UndoHistory& h) override { return appeared_ ? remove(h) : put(h); }
  bool redo(UndoHistory& h) override { return appeared_ ? put(h) : remove(h); }
  /// The object it is about.
  ObjectId id() const { return id_; }

 private:
  bool remove(UndoHistory& h);
  bool put(UndoHistory& h);
  void keep(UndoHistory& h, GameObject& obj);
  ObjectId id_;
  std::optional<ObjectId> parent_;
  bool appeared_;
  std::optional<ObjectSnapshot> snapshot_;
  std::vector<std::pair<std::size_t, ObjectId>> innerIds_;  // ids of parts, by subtree index
};

/// A joint the player made; the bodies the join had to add come and go with it.
class JoinChange final : public Change {
 public:
  JoinChange(UndoHistory& h, Joint2D& joint, const std::vector<GameObject*>& bodiesAdded);
  bool undo(UndoHistory& h) override;
  bool redo(UndoHistory& h) override;

 private:
  Joint2D* findJoint(UndoHistory& h) const;
  ObjectId owner_;
  std::optional<ObjectId> connected_;  // none: the world or an untracked anchor body
  Ref<Joint2D> joint_;
  std::unique_ptr<Component> saved_;  // the joint as it was when undone, for redo
  std::vector<ObjectId> bodiesAdded_;
  bool marked_;  // showed a marker, as the copy a redo makes will
};

/// The colour, picture or size of one object, as before and after.
class LookChange final : public Change {
 public:
  /// Call before the change is made.
  LookChange(UndoHistory& h, GameObject& obj, Look what);
  bool undo(UndoHistory& h) override;
  bool redo(UndoHistory& h) override;
  ObjectId id() const { return id_; }
  Look what() const { return what_; }

 private:
  struct Value {
    Color colour;
    std::shared_ptr<Sprite> picture;
    Vec3 scale;
  };
  Value read(GameObject& obj) const;
  void write(GameObject& obj, const Value& v) const;
  ObjectId id_;
  Look what_;
  Value before_, after_;
};

}  // namespace pz::game
