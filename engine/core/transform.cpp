#include "engine/core/transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace pz {

void Transform::touch() {
  const bool watched = touchTree();
  if (Scene* scene = owner_->scene()) scene->noteCodeChange(watched);
}

bool Transform::touchTree() {
  ++changes_;
  worldKnown_ = false;  // the one walk below a change also drops the world matrices it made stale
  bool watched = owner_->changesWatched();
  for (GameObject* c : children_) watched = c->transform().touchTree() || watched;
  return watched;
}

void Transform::forgetWorld() {
  if (!worldKnown_) return;
  worldKnown_ = false;
  for (GameObject* c : children_) c->transform().forgetWorld();
}

void Transform::refreshWorld() const {
  // The same products, in the same order, as working it out afresh each time: the poses come out
  // bit for bit as before.
  const Affine local = Affine::trs(pos_, rot_, scale_);
  if (parent_) {
    const Transform& p = parent_->transform();
    world_ = p.world() * local;
    worldRot_ = p.rotation() * rot_;
  } else {
    world_ = local;
    worldRot_ = rot_;
  }
  worldKnown_ = true;
}

const Affine& Transform::world() const {
  if (!worldKnown_) refreshWorld();
  return world_;
}

void Transform::setLocalPosition(Vec3 p) {
  pos_ = p;
  touch();
}
void Transform::setLocalRotation(Quat r) {
  rot_ = r.normalized();
  touch();
}
void Transform::setLocalScale(Vec3 s) {
  scale_ = s;
  touch();
}

Affine Transform::localToWorld() const { return world(); }

Vec3 Transform::position() const { return parent_ ? parent_->transform().world().point(pos_) : pos_; }

Quat Transform::rotation() const {
  if (!parent_) return rot_;
  if (!worldKnown_) refreshWorld();
  return worldRot_;
}

Vec3 Transform::lossyScale() const {
  if (!parent_) return scale_;
  return parent_->transform().lossyScale().scaled(scale_);
}

void Transform::setPosition(Vec3 world) {
  pos_ = parent_ ? parent_->transform().world().inverse().point(world) : world;
  touch();
}

void Transform::setRotation(Quat world) {
  rot_ = (parent_ ? parent_->transform().rotation().inverse() * world : world).normalized();
  touch();
}

void Transform::setPositionAndRotation(Vec3 world, Quat r) {
  setPosition(world);
  setRotation(r);
}

void Transform::setPoseFromPhysics(Vec3 world, Quat r) {
  if (parent_) {
    setPoseFromPhysics(world, r, parent_->transform().world().inverse());
    return;
  }
  pos_ = world;
  rot_ = r;
  forgetWorld();
  // Children without bodies simply follow (their world pose is derived); children with bodies
  // get their own write-back, so nothing here counts as a change by code.
}

void Transform::setPoseFromPhysics(Vec3 world, Quat r, const Affine& parentInverse) {
  pos_ = parentInverse.point(world);
  rot_ = (parent_->transform().rotation().inverse() * r).normalized();
  forgetWorld();
}

void Transform::rotate(Vec3 eulerDeg) { setLocalRotation(rot_ * Quat::euler(eulerDeg)); }

// Siblings may share a name, so when the rest of the path fails under one match the search goes on
// to the next. Inactive children are found too.
GameObject* Transform::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view first = path.substr(0, slash);
  for (GameObject* c : children_) {
    if (c->name() != first) continue;
    if (slash == std::string_view::npos) return c;
    if (GameObject* deeper = c->transform().find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

bool Transform::isChildOf(const GameObject& ancestor) const {
  // Starts at the object itself, so it counts as its own child; setParent relies on this to refuse
  // an object as its own parent.
  for (GameObject* p = owner_; p; p = p->transform().parent_)
    if (p == &ancestor) return true;
  return false;
}

GameObject& Transform::root() {
  GameObject* r = owner_;
  while (r->transform().parent_) r = r->transform().parent_;
  return *r;
}

void Transform::setParent(GameObject* parent, bool keepWorld) {
  if (parent == parent_) return;
  if (parent && parent->transform().isChildOf(*owner_)) return;  // would make a cycle
  // The world pose is worked out only to be kept: a copy puts each of its parts under its
  // parent keeping the local pose, and a doll is ten parts.
  Affine world;
  Quat worldRot;
  Vec3 worldScale;
  if (keepWorld) {
    world = localToWorld();
    worldRot = rotation();
    worldScale = lossyScale();
  }
  if (parent_) std::erase(parent_->transform().children_, owner_);
  parent_ = parent;
  if (parent_) parent_->transform().children_.push_back(owner_);
  if (keepWorld) {
    if (parent_) {
      const Transform& pt = parent_->transform();
      pos_ = pt.localToWorld().inverse().point(world.translation());
      rot_ = (pt.rotation().inverse() * worldRot).normalized();
      const Vec3 ps = pt.lossyScale();
      auto div = [](float a, float b) { return b != 0 ? a / b : a; };
      scale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    } else {
      pos_ = world.translation();
      rot_ = worldRot;
      scale_ = worldScale;
    }
  }
  touch();
  if (owner_->scene()) owner_->scene()->activityChanged(*owner_, owner_->activeInHierarchy());
}

}  // namespace pz
