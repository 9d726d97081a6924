#pragma once
// ObjectSnapshot: a detached deep copy of a live object and everything below it, with the state
// a copy does not carry by itself (body motion, a lit fuse, a burn under way) and the joints of
// other objects that hold on to it. Restoring puts the object back as it was when taken: same
// place, motion, looks and joins. Undo keeps these for deleted objects and undone spawns.

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "game/power/ItemState.h"

namespace pz {
class Engine;
}  // namespace pz

namespace pz::game {

class ObjectSnapshot {
 public:
  /// Copies obj's subtree as it stands now (parts whose removal is pending are left out).
  static ObjectSnapshot take(GameObject& obj);
  ObjectSnapshot() = default;
  ObjectSnapshot(ObjectSnapshot&&) noexcept = default;
  ObjectSnapshot& operator=(ObjectSnapshot&&) noexcept = default;
  ~ObjectSnapshot();

  /// Puts a copy into the running scene: under parent keeping its old local pose, or at its old
  /// world pose when parent is null. Joints of outside objects come back while their owner and
  /// connected body still exist. Returns the new root; the snapshot stays usable.
  GameObject& restore(Engine& engine, GameObject* parent) const;

  /// The copy's objects, depth first, root first; the same order collectSubtree gives.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

 private:
  struct OutsideJoint {
    Ref<GameObject> owner;  ///< the outside object that carries the joint
    std::unique_ptr<Component> joint;
    std::size_t connectedIndex;  ///< which object of the copy it holds on to
    bool marked;                 ///< showed a joint marker
  };
  struct MarkedJoint {
    std::size_t object, component;  ///< which object of the copy, which of its components
  };
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<ObjectState> states_;  ///< per object, same order
  std::vector<OutsideJoint> outside_;
  std::vector<MarkedJoint> marked_;  ///< joints of the copy that showed a marker
  Vec3 worldPosition_, worldScale_;
  Quat worldRotation_;
};

}  // namespace pz::game
