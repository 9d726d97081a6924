/*
 * Looks up component kinds by name or by C++ type, and runs a binding by going from its target's
 * type to that kind's method table.
 */
#include "engine/core/registry.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace pz {

ComponentRegistry& ComponentRegistry::global() {
  static ComponentRegistry registry;
  return registry;
}

const ComponentKind* ComponentRegistry::find(std::string_view name) const {
  const auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const ComponentKind* ComponentRegistry::find(std::type_index type) const {
  const auto it = byType_.find(type);
  return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::names() const {
  std::vector<std::string> out;
  for (auto& [name, _] : byName_) out.push_back(name);
  return out;
}

bool Binding::invoke(const BindingArg& dynamicArg) const {
  Component* c = target.get();
  if (!c) return false;
  // typeid of the dereferenced pointer gives the dynamic type, so the concrete component class
  // decides which operations exist.
  const ComponentKind* kind = ComponentRegistry::global().find(typeid(*c));
  const auto it = kind ? kind->methods.find(call) : decltype(kind->methods)::const_iterator{};
  if (!kind || it == kind->methods.end()) {
    if (c->isLive()) c->engine().log().error("binding: " + std::string(c->kindName()) + " has no operation " + call);
    return false;
  }
  // An argument of another type than the method takes is not converted: an int method given a
  // float receives 0.
  it->second.call(*c, useDynamicArgument ? dynamicArg : argument);
  return true;
}

}  // namespace pz
