#pragma once
// Transform: local position, rotation and scale of a scene object, its parent and ordered children.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace pz {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return *owner_; }

  // -- local ---------------------------------------------------------------------------------
  Vec3 localPosition() const { return pos_; }
  Quat localRotation() const { return rot_; }
  Vec3 localScale() const { return scale_; }
  void setLocalPosition(Vec3 p);
  void setLocalRotation(Quat r);
  void setLocalScale(Vec3 s);
  Vec3 localEulerAngles() const { return rot_.eulerAngles(); }
  void setLocalEulerAngles(Vec3 deg) { setLocalRotation(Quat::euler(deg)); }

  // -- world ---------------------------------------------------------------------------------
  Affine localToWorld() const;  ///< the full matrix, parents included
  Vec3 position() const;        ///< world position
  Quat rotation() const;        ///< world rotation
  Vec3 lossyScale() const;      ///< world scale, ignoring skew
  void setPosition(Vec3 world);
  void setRotation(Quat world);
  void setPositionAndRotation(Vec3 world, Quat rotation);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  Vec3 up() const { return rotation().rotate({0, 1, 0}); }
  Vec3 right() const { return rotation().rotate({1, 0, 0}); }
  void rotate(Vec3 eulerDeg);  ///< turns about the object's own axes

  // -- hierarchy -----------------------------------------------------------------------------
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  GameObject* find(std::string_view path) const;  ///< child by name path "a/b", or null
  /// Reparents; with keepWorld the world position, rotation and scale stay where they are.
  void setParent(GameObject* parent, bool keepWorld = true);
  bool isChildOf(const GameObject& ancestor) const;
  GameObject& root();

  /// Bumped whenever code changes this transform or an ancestor; physics watches it.
  std::uint32_t changeCount() const { return changes_; }
  /// Sets the world pose without counting it as a change by code (used by physics write-back).
  /// Children keep their local pose and are not counted as changed either; write parents back
  /// before children so a child body's local pose is taken against its parent's new pose.
  void setPoseFromPhysics(Vec3 world, Quat rotation);
  /// The same below a parent whose world matrix the caller has turned back already (a write-back
  /// of several children of one parent turns it once).
  void setPoseFromPhysics(Vec3 world, Quat rotation, const Affine& parentInverse);

 private:
  friend class GameObject;
  friend class Scene;
  void touch();  // counts a change here and below, and tells the scene
  /// Counts a change here and below, whose world matrices are then stale; whether the walk met an
  /// object whose changes are watched.
  bool touchTree();
  /// The world matrix, worked out from the parents' only when a pose here or above changed: a
  /// doll's limbs asked their world pose for each shape, joint and write-back, and each time every
  /// matrix above them was built again.
  const Affine& world() const;
  void refreshWorld() const;
  /// The pose here changed, or one above did: this and everything below work theirs out again.
  /// (A node whose world is known has parents whose world is known, so an unknown one has nothing
  /// known below it.)
  void forgetWorld();
  GameObject* owner_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 pos_{};
  Quat rot_{};
  Vec3 scale_{1, 1, 1};
  std::uint32_t changes_ = 0;
  mutable bool worldKnown_ = false;
  mutable Quat worldRot_{};
  mutable Affine world_;
};

}  // namespace pz
