#include "engine/core/remap.h"

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace pz {

namespace {
/// A visitor that looks at references only: every plain value, and a record's bounds, pass by.
class ReferenceVisitor : public FieldVisitor {
 public:
  void field(std::string_view, bool&) override {}
  void field(std::string_view, int&) override {}
  void field(std::string_view, float&) override {}
  void field(std::string_view, std::string&) override {}
  void field(std::string_view, Vec2&) override {}
  void field(std::string_view, Vec3&) override {}
  void field(std::string_view, Color&) override {}
  void field(std::string_view, Color32&) override {}
  void field(std::string_view, std::shared_ptr<Sprite>&) override {}
  void field(std::string_view, std::shared_ptr<SoundClip>&) override {}
  void beginRecord(std::string_view) override {}
  void endRecord() override {}
};

/// Points each reference that aims into the source tree at the matching copy; Copies answers
/// copyOf(source) with the copy or null.
template <class Copies>
class RemapVisitor final : public ReferenceVisitor {
 public:
  explicit RemapVisitor(const Copies& copies) : copies_(copies) {}
  using ReferenceVisitor::field;
  void field(std::string_view, Ref<GameObject>& v) override {
    if (GameObject* source = v.get())
      if (GameObject* copy = copies_.copyOf(source)) v.reset(copy);
  }
  void field(std::string_view, ComponentSlot& v) override {
    if (Component* source = v.get())
      if (Component* copy = copies_.copyOf(source)) v.assign(copy);
  }
  void field(std::string_view, Binding& v) override {
    if (Component* source = v.target.get())
      if (Component* copy = copies_.copyOf(source)) v.target.reset(copy);
  }
  void list(std::string_view, ListSlot& v) override {
    for (std::size_t i = 0; i < v.size(); ++i) v.visitElement(i, *this);
  }

 private:
  const Copies& copies_;
};

/// Notes whether a field table lists anything RemapVisitor would look at. A list counts whatever
/// it holds: an empty one shows nothing of what its elements would be.
class ReferenceProbe final : public ReferenceVisitor {
 public:
  bool found = false;
  using ReferenceVisitor::field;
  void field(std::string_view, Ref<GameObject>&) override { found = true; }
  void field(std::string_view, ComponentSlot&) override { found = true; }
  void field(std::string_view, Binding&) override { found = true; }
  void list(std::string_view, ListSlot&) override { found = true; }
};

/// The two hash maps of a copy, asked as a CopyMap is.
struct MapCopies {
  const std::unordered_map<const GameObject*, GameObject*>& objects;
  const std::unordered_map<const Component*, Component*>& components;
  GameObject* copyOf(const GameObject* source) const {
    auto it = objects.find(source);
    return it != objects.end() ? it->second : nullptr;
  }
  Component* copyOf(const Component* source) const {
    auto it = components.find(source);
    return it != components.end() ? it->second : nullptr;
  }
};

}  // namespace

Component* CopyMap::copyOf(const Component* source) const {
  const GameObject& from = source->gameObject();
  GameObject* to = copyOf(&from);
  if (!to) return nullptr;
  // Its place among the components the copier took, which leaves out those being removed: one of
  // those has no copy.
  if (source->pendingRemoval()) return nullptr;
  std::size_t place = 0;
  for (const auto& c : from.components()) {
    if (c.get() == source) return place < to->components().size() ? to->components()[place].get() : nullptr;
    if (!c->pendingRemoval()) ++place;
  }
  return nullptr;
}

bool detail::listsReferences(Component& c) {
  ReferenceProbe probe;
  Fields f(probe);
  c.fields(f);
  return probe.found;
}

void remapReferences(const std::unordered_map<const GameObject*, GameObject*>& objects,
                     const std::unordered_map<const Component*, Component*>& components) {
  const MapCopies copies{objects, components};
  RemapVisitor<MapCopies> remap(copies);
  Fields f(remap);
  for (const auto& [_, copy] : components)
    if (copy->listsReferences()) copy->fields(f);
}

void remapReferences(const CopyMap& copies) {
  RemapVisitor<CopyMap> remap(copies);
  Fields f(remap);
  for (Component* copy : copies.copies())
    if (copy->listsReferences()) copy->fields(f);
}

}  // namespace pz
