#pragma once
// The table of component kinds: name, factory and the public operations that buttons and other
// bindings may call by name ("buttonRight", "ChangeID").

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <variant>

#include "engine/core/component.h"

namespace pz {

/// The argument a binding passes: none, or one bool, int, float or string.
using BindingArg = std::variant<std::monostate, bool, int, float, std::string>;

/// A call bound in content: a component, an operation name and an optional fixed argument.
struct Binding {
  Ref<Component> target;
  std::string call;
  BindingArg argument;
  bool useDynamicArgument = false;  ///< pass the widget's value (toggle state, slider value) instead
  /// Calls the operation; false (and an error line) when the target is gone or has no such call.
  bool invoke(const BindingArg& dynamicArg = {}) const;
};

struct ComponentMethod {
  int argIndex = 0;  ///< index into BindingArg of the argument type (0: none)
  std::function<void(Component&, const BindingArg&)> call;
};

struct ComponentKind {
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  std::map<std::string, ComponentMethod, std::less<>> methods;
};

class ComponentRegistry {
 public:
  /// The process-wide kind table (a type table, filled once at start-up; not game state).
  static ComponentRegistry& global();

  template <class T>
  class Builder {
   public:
    Builder(ComponentKind& k) : kind_(k) {}
    Builder& method(const std::string& name, void (T::*fn)()) {
      kind_.methods[name] = {0, [fn](Component& c, const BindingArg&) { (static_cast<T&>(c).*fn)(); }};
      return *this;
    }
    Builder& method(const std::string& name, void (T::*fn)(bool)) { return typed<bool>(name, fn, 1); }
    Builder& method(const std::string& name, void (T::*fn)(int)) { return typed<int>(name, fn, 2); }
    Builder& method(const std::string& name, void (T::*fn)(float)) { return typed<float>(name, fn, 3); }
    Builder& method(const std::string& name, void (T::*fn)(std::string)) { return typed<std::string>(name, fn, 4); }

   private:
    template <class A, class F>
    Builder& typed(const std::string& name, F fn, int index) {
      kind_.methods[name] = {index, [fn](Component& c, const BindingArg& a) {
                               const A* v = std::get_if<A>(&a);
                               (static_cast<T&>(c).*fn)(v ? *v : A{});
                             }};
      return *this;
    }
    ComponentKind& kind_;
  };

  /// Registers kind T under name; registering a name twice keeps the first.
  template <class T>
  Builder<T> add(const std::string& name) {
    auto [it, inserted] = byName_.try_emplace(name);
    if (inserted) {
      it->second = std::make_unique<ComponentKind>();
      it->second->name = name;
      it->second->type = typeid(T);
      it->second->create = [] { return std::make_unique<T>(); };
      byType_[typeid(T)] = it->second.get();
    }
    return Builder<T>(*it->second);
  }

  const ComponentKind* find(std::string_view name) const;
  const ComponentKind* find(std::type_index type) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, std::unique_ptr<ComponentKind>, std::less<>> byName_;
  std::unordered_map<std::type_index, ComponentKind*> byType_;
};

}  // namespace pz
