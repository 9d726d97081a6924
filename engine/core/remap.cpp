#include "engine/core/remap.h"

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"

namespace pz {

namespace {
/// Points each reference that aims into the source tree at the matching copy.
class RemapVisitor final : public FieldVisitor {
 public:
  RemapVisitor(const std::unordered_map<const GameObject*, GameObject*>& objects,
               const std::unordered_map<const Component*, Component*>& components)
      : objects_(objects), components_(components) {}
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
  void field(std::string_view, Ref<GameObject>& v) override {
    if (auto it = objects_.find(v.get()); v && it != objects_.end()) v.reset(it->second);
  }
  void field(std::string_view, ComponentSlot& v) override {
    if (auto it = components_.find(v.get()); v.get() && it != components_.end()) v.assign(it->second);
  }
  void field(std::string_view, Binding& v) override {
    if (auto it = components_.find(v.target.get()); v.target && it != components_.end()) v.target.reset(it->second);
  }
  void list(std::string_view, ListSlot& v) override {
    for (std::size_t i = 0; i < v.size(); ++i) v.visitElement(i, *this);
  }
  void beginRecord(std::string_view) override {}
  void endRecord() override {}

 private:
  const std::unordered_map<const GameObject*, GameObject*>& objects_;
  const std::unordered_map<const Component*, Component*>& components_;
};

}  // namespace

void remapReferences(const std::unordered_map<const GameObject*, GameObject*>& objects,
                     const std::unordered_map<const Component*, Component*>& components) {
  RemapVisitor remap(objects, components);
  Fields f(remap);
  for (const auto& [_, copy] : components) copy->fields(f);
}

}  // namespace pz
