#pragma once
// GameObject: a named thing in the scene (or in a loaded template) carrying a transform and components.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

namespace pz {

class Scene;

/// An object's components. Its room comes from small blocks, as the components do: a spawn of
/// hundreds of dolls makes thousands of these lists at once.
using ComponentList = std::vector<std::unique_ptr<Component>, blocks::Allocator<std::unique_ptr<Component>>>;

class GameObject : public Tracked {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject() override;
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // -- identity ------------------------------------------------------------------------------
  const std::string& name() const { return name_; }
  void setName(std::string name);
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag);
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void setLayer(int layer);  ///< 0 to 31
  /// Changes by code to this object's transform or layer, or to a transform above it, are then
  /// counted apart (Scene::watchedChanges): physics keeps its bodies and shapes in step with
  /// those alone, instead of looking over all of them whenever the interface moves something.
  void watchChanges() { changesWatched_ = true; }
  bool changesWatched() const { return changesWatched_; }

  // -- activity ------------------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  /// The running scene this object lives in; null for objects of a template.
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return scene_ == nullptr; }
  /// True once removal has been requested (it happens at the end of the frame).
  bool pendingRemoval() const { return pendingRemoval_; }
  /// Rises with every object the scene takes in; older objects have smaller numbers.
  std::size_t creationIndex() const { return sceneSlot_; }
  /// The template file this object is a copy of ("Crate"), through copies of copies; "" for
  /// objects of a scene or made in code, and for the parts below a copy's root.
  const std::string& sourceTemplate() const { return templateName_; }
  void setSourceTemplate(std::string name) { templateName_ = std::move(name); }

  // -- components ----------------------------------------------------------------------------
  const ComponentList& components() const { return components_; }
  /// The hooks its components override, together (disabled ones included): what may take an
  /// event here, so events that nothing here takes need not be made.
  std::uint32_t componentHooks() const { return componentHooks_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  /// First T on this object or a descendant (depth first, this object first).
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
  /// First T on this object or an ancestor.
  template <class T>
  T* getComponentInParent() const;

  /// Adds a component; in the running scene it wakes at once and starts before its first update.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attach(std::move(c));
    return ref;
  }
  /// Adds a component made from its kind's definition, so it enters the scene already set up
  /// rather than being changed just after: addComponent<BoxCollider2D>({.size = {2, 1}}).
  template <class T>
  T& addComponent(const typename T::Def& def) {
    return addComponent<T, const typename T::Def&>(def);
  }
  Component& attach(std::unique_ptr<Component> c);

  /// Every object of this subtree, this one first (depth first, in child order).
  void collectSubtree(std::vector<GameObject*>& out);

 private:
  friend class Scene;
  friend class Transform;
  friend class ContentStore;
  void refreshActive(bool parentActive);

  std::string name_;
  std::string tag_ = "Untagged";
  std::string templateName_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool pendingRemoval_ = false;
  bool surviveLoads_ = false;
  bool changesWatched_ = false;
  Scene* scene_ = nullptr;
  std::size_t sceneSlot_ = 0;
  std::uint32_t nameSlot_ = ~0u;  // place in the scene's name index
  std::uint32_t tagSlot_ = ~0u;   // place in the scene's tag index
  Transform transform_;
  ComponentList components_;
  std::uint32_t componentHooks_ = 0;
};

// ---- template definitions -------------------------------------------------------------------

namespace detail {
/// c as a T, or null. A kind made with ComponentOf<T> is tested by its tag, which costs a few
/// compares where a dynamic_cast compares type names; other types (family bases) are cast.
template <class T>
T* asKind(Component* c) {
  if constexpr (requires { typename T::KindType; }) {
    if constexpr (std::is_same_v<typename T::KindType, T>)
      return c->hasKindTag(T::kindTag()) ? static_cast<T*>(c) : nullptr;
  }
  return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
T* GameObject::getComponent() const {
  for (auto& c : components_)
    if (auto* t = detail::asKind<T>(c.get()); t && !c->pendingRemoval_) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = detail::asKind<T>(c.get()); t && !c->pendingRemoval_) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && scene_) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (GameObject* child : transform_.children())
    if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_ && scene_) return out;
  for (T* t : getComponents<T>()) out.push_back(t);
  for (GameObject* child : transform_.children())
    for (T* t : child->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInParent() const {
  for (const GameObject* o = this; o; o = o->transform_.parent())
    if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
bool TypedComponentSlot<T>::assign(Component* c) {
  if (!c) {
    ref_.reset();
    return true;
  }
  T* t = detail::asKind<T>(c);  // a kind test by tag, where it can be: copies re-point thousands
  if (!t) return false;
  ref_.reset(t);
  return true;
}

template <class T>
Component* TypedComponentSlot<T>::firstOn(GameObject& obj) const {
  return obj.getComponent<T>();
}

}  // namespace pz
