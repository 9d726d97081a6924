#pragma once
// After a tree of objects is copied, the copies' references (object refs, component slots,
// bindings, in lists too) still aim into the source: remapReferences points those at the matching
// copies and leaves references to anything outside the tree as they were.

#include <unordered_map>

namespace pz {

class Component;
class GameObject;

/// Rewrites the fields of every copied component (the values of components).
void remapReferences(const std::unordered_map<const GameObject*, GameObject*>& objects,
                     const std::unordered_map<const Component*, Component*>& components);

}  // namespace pz
