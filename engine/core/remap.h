#pragma once
// After a tree of objects is copied, the copies' references (object refs, component slots,
// bindings, in lists too) still aim into the source: remapReferences points those at the matching
// copies and leaves references to anything outside the tree as they were.

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pz {

class Component;
class GameObject;

/// Each copy of a tree beside its source, for remapReferences. Flat and sorted by source once
/// filled: a spawn fills one with a doll's few dozen parts, and the node per entry of a hash map
/// was a good part of the cost of a copy. Kept by its owner from one copy to the next.
class CopyMap {
 public:
  void clear() {
    objects_.clear();
    components_.clear();
  }
  void reserve(std::size_t objects, std::size_t components) {
    objects_.reserve(objects);
    components_.reserve(components);
  }
  void add(const GameObject* source, GameObject* copy) { objects_.emplace_back(source, copy); }
  void add(const Component* source, Component* copy) { components_.emplace_back(source, copy); }
  /// Sorts by source; to be called once every copy is in, before the lookups.
  void seal() {
    std::sort(objects_.begin(), objects_.end());
    std::sort(components_.begin(), components_.end());
  }
  GameObject* copyOf(const GameObject* source) const { return lookup(objects_, source); }
  Component* copyOf(const Component* source) const { return lookup(components_, source); }
  const std::vector<std::pair<const Component*, Component*>>& components() const { return components_; }

 private:
  template <class T>
  static T* lookup(const std::vector<std::pair<const T*, T*>>& v, const T* source) {
    auto it = std::lower_bound(v.begin(), v.end(), source, [](const auto& e, const T* s) { return e.first < s; });
    return it != v.end() && it->first == source ? it->second : nullptr;
  }
  std::vector<std::pair<const GameObject*, GameObject*>> objects_;
  std::vector<std::pair<const Component*, Component*>> components_;
};

/// Rewrites the fields of every copied component (the values of components).
void remapReferences(const std::unordered_map<const GameObject*, GameObject*>& objects,
                     const std::unordered_map<const Component*, Component*>& components);
/// The same, from a sealed CopyMap.
void remapReferences(const CopyMap& copies);

}  // namespace pz
