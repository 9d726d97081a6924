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
/// was a good part of the cost of a copy. Only objects are listed by source: a component's copy is
/// the one in the same place on its object's copy, which the copier keeps, so the few components
/// referred to are found without sorting them all. Kept by its owner from one copy to the next.
class CopyMap {
 public:
  void clear() {
    objects_.clear();
    copied_.clear();
  }
  void reserve(std::size_t objects, std::size_t components) {
    objects_.reserve(objects);
    copied_.reserve(components);
  }
  /// An object copied; its copy has the source's components that are not being removed, in order.
  void add(const GameObject* source, GameObject* copy) { objects_.emplace_back(source, copy); }
  /// A component copied, for the walk over the copies.
  void addCopy(Component* copy) { copied_.push_back(copy); }
  /// Sorts by source; to be called once every copy is in, before the lookups.
  void seal() { std::sort(objects_.begin(), objects_.end()); }
  GameObject* copyOf(const GameObject* source) const {
    auto it = std::lower_bound(objects_.begin(), objects_.end(), source,
                               [](const auto& e, const GameObject* s) { return e.first < s; });
    return it != objects_.end() && it->first == source ? it->second : nullptr;
  }
  Component* copyOf(const Component* source) const;
  /// Every component copied.
  const std::vector<Component*>& copies() const { return copied_; }

 private:
  std::vector<std::pair<const GameObject*, GameObject*>> objects_;
  std::vector<Component*> copied_;
};

/// Rewrites the fields of every copied component (the values of components).
void remapReferences(const std::unordered_map<const GameObject*, GameObject*>& objects,
                     const std::unordered_map<const Component*, Component*>& components);
/// The same, from a sealed CopyMap.
void remapReferences(const CopyMap& copies);

}  // namespace pz
