#pragma once
// Scene: every object of the running game (the loaded scene plus the objects that survive loads),
// the name and tag indices, the per-hook component lists and the end-of-frame removals.

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "engine/core/game_object.h"
#include "engine/core/object_index.h"
#include "engine/core/remap.h"

namespace pz {

class Engine;

class Scene {
 public:
  explicit Scene(Engine& engine) : engine_(engine) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return engine_; }

  // -- creating ------------------------------------------------------------------------------
  /// A new empty object at the top level of the scene.
  GameObject& create(std::string name = "GameObject", GameObject* parent = nullptr);
  /// Deep copy of a template or live object (children, components, fields). The copy is named
  /// after its source plus "(Clone)"; references inside the copied tree point into the copy.
  GameObject& spawn(const GameObject& source);
  GameObject& spawn(const GameObject& source, Vec3 position, Quat rotation);
  /// The same, the copy named name from the start: its hooks see that name, never the other.
  GameObject& spawn(const GameObject& source, Vec3 position, Quat rotation, std::string name);
  GameObject& spawn(const GameObject& source, GameObject& parent);  ///< local pose kept

  // -- removing ------------------------------------------------------------------------------
  /// Removes the object with its children at the end of this frame.
  void destroy(GameObject& obj);
  void destroy(Component& c);  ///< removes one component at the end of this frame
  /// Carries out the removals requested so far (the engine calls this at the end of a frame).
  void flushRemovals();
  /// Removes every object not marked to survive loads, at once (scene loads).
  void clearForLoad();
  void markSurviveLoads(GameObject& obj);  ///< marks obj's root object

  // -- finding (active objects only, exact names, through the index) --------------------------
  GameObject* find(std::string_view name) const;  ///< "Canvas" or a path "Canvas/Field"
  GameObject* findWithTag(std::string_view tag) const;
  std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
  template <class T>
  T* findComponent() const;  ///< first T on any active object

  /// Calls fn on every live component whose kind is exactly T (not kinds derived from it), in the
  /// order they entered the scene, active or not. An index, not a scan of the objects; for
  /// systems that serve one kind (animators, particle emitters, renderers).
  template <class T, class F>
  void forEachOfKind(F&& fn) const;

  /// Every object in the scene, active or not.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
  std::vector<GameObject*> roots() const;

  // -- the running scene's identity ----------------------------------------------------------
  const std::string& path() const { return path_; }  ///< "Worlds/Default"
  const std::string& name() const { return name_; }  ///< "Default"
  void setPath(std::string path);

  // -- what the engine's frame calls ----------------------------------------------------------
  void runStarts();
  void runUpdates();
  void runLateUpdates();
  void runFixedUpdates();
  void runQuitHooks();
  /// Calls fn on every live, active, enabled component that has the hook; for event dispatch.
  void forEachWithHook(GameObject& obj, std::uint32_t hook, const std::function<void(Component&)>& fn);

  // -- internal, used by GameObject and the content loader ------------------------------------
  void adopt(std::unique_ptr<GameObject> obj);  ///< takes an object built outside (loader)
  void wake(GameObject& subtreeRoot);           ///< awake + enable + start queue for a new subtree
  void componentAdded(Component& c);            ///< a component attached at run time
  void nameChanged(GameObject& obj, const std::string& oldName);
  void tagChanged(GameObject& obj, const std::string& oldTag);
  void activityChanged(GameObject& obj, bool wasActive);
  std::size_t pendingStartCount() const { return pendingStart_.size(); }
  /// Counts changes by code to any transform or layer in the scene, so a system that mirrors
  /// them (physics) can skip looking when nothing changed; those that reach an object whose
  /// changes are watched (GameObject::watchChanges) are also counted apart.
  void noteCodeChange(bool watched = false) {
    ++codeChanges_;
    if (watched) ++watchedChanges_;
  }
  std::uint64_t codeChanges() const { return codeChanges_; }
  std::uint64_t watchedChanges() const { return watchedChanges_; }

 private:
  enum HookList { kUpdate, kLate, kFixed, kQuit, kHookLists };
  void registerHooks(Component& c);
  void indexKind(Component& c);
  void unindexKind(Component& c);
  void unregisterHooks(Component& c);
  void queueStart(Component& c);
  bool doomLateChildren();
  void removeFlaggedObjects();
  void removeComponentNow(Component& c);
  template <class F>
  void runList(HookList list, F&& call);
  void compactLists();
  /// Calls fn, logging what it throws; a template so that the hot hook passes inline their call.
  template <class F>
  void safeCall(Component& c, const char* hook, F&& fn);
  void reportHookError(Component& c, const char* hook, const std::exception& e);
  struct Pose {
    Vec3 position;
    Quat rotation;
  };
  static void countTree(const GameObject& source, std::size_t& objects, std::size_t& components);
  GameObject& copyAndWake(const GameObject& source, GameObject* parent, const std::optional<Pose>& pose,
                          std::string name);
  GameObject& copyTree(const GameObject& source, GameObject* parent, CopyMap& copies, std::string name);
  void wake(GameObject& subtreeRoot, std::size_t objects, std::size_t components);

  Engine& engine_;
  std::string path_, name_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::size_t nextCreation_ = 0;
  std::uint64_t codeChanges_ = 0;
  std::uint64_t watchedChanges_ = 0;
  ObjectIndex byName_{&GameObject::nameSlot_};
  ObjectIndex byTag_{&GameObject::tagSlot_};
  // Those to start, by pointer: a Ref each would make every part of a spawn a life token. A
  // component that goes before it starts clears its own entry (see unregisterHooks).
  std::vector<Component*> pendingStart_;
  std::vector<Component*> lists_[kHookLists];
  // Exact kind -> components. Keyed by the kind's type_info itself, which the one executable holds
  // once per kind: hashing type_index hashes the type's name, a good part of waking a spawn. Each
  // list has a place of its own, which stays as kinds come: one is walked by forEachOfKind while
  // its calls may add the first component of another kind.
  absl::flat_hash_map<const std::type_info*, std::vector<Component*>*> byKind_;
  std::vector<std::unique_ptr<std::vector<Component*>>> kindLists_;
  bool listsDirty_ = false;
  std::vector<Ref<GameObject>> removeQueue_;
  std::vector<Ref<Component>> removeComponentQueue_;
  CopyMap copies_;  // a copy's sources and copies, kept for the next copy's use
};

template <class F>
void Scene::safeCall(Component& c, const char* hook, F&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    reportHookError(c, hook, e);
  }
}

template <class T, class F>
void Scene::forEachOfKind(F&& fn) const {
  const auto entry = byKind_.find(&typeid(T));
  if (entry == byKind_.end()) return;
  const auto& list = *entry->second;
  for (std::size_t i = 0; i < list.size(); ++i)  // by index: fn may add components of kind T
    if (Component* c = list[i]) fn(static_cast<T&>(*c));
}

template <class T>
T* Scene::findComponent() const {
  for (auto& o : objects_)
    if (o->activeInHierarchy())
      if (T* t = o->getComponent<T>()) return t;
  return nullptr;
}

}  // namespace pz
