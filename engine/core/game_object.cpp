/*
 * Changes a game object's identity, activity and components, then tells its scene, if it has one,
 * once the new value is in place. Scene calls for a name or tag also carry the old string, and
 * setting the same name, tag or active flag again returns before any call. Without a scene,
 * activity is worked out here down the tree.
 */
#include "engine/core/game_object.h"

#include "engine/core/scene.h"

namespace pz {

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
  if (name == name_) return;
  std::string old = std::exchange(name_, std::move(name));
  if (scene_) scene_->nameChanged(*this, old);
}

void GameObject::setTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::exchange(tag_, std::move(tag));
  if (scene_) scene_->tagChanged(*this, old);
}

void GameObject::setLayer(int layer) {
  layer_ = std::clamp(layer, 0, 31);
  if (scene_) scene_->noteCodeChange(changesWatched_);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  const bool was = activeInHierarchy_;
  activeSelf_ = active;
  // A root has no parent to ask, so it is treated as sitting under an active one.
  if (scene_) scene_->activityChanged(*this, was);
  else refreshActive(transform_.parent() ? transform_.parent()->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  activeInHierarchy_ = parentActive && activeSelf_;
  for (GameObject* c : transform_.children()) c->refreshActive(activeInHierarchy_);
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  // Bits are only ever added here.
  componentHooks_ |= ref.hooks();
  if (scene_) scene_->componentAdded(ref);
  return ref;
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (GameObject* c : transform_.children()) c->collectSubtree(out);
}

}  // namespace pz
