/*
 * Calls the operations bound to a widget event, in order. For a dynamic binding the component
 * registry tells which argument type the operation takes, and the event's value is converted to
 * that before the call. An exception ends only the binding that threw it.
 */
#include "engine/ui/bindings.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/engine.h"

namespace pz {

namespace {

/// The value as a number, when it is one (bool counts as 0 or 1).
std::optional<double> asNumber(const BindingArg& v) {
  if (auto* b = std::get_if<bool>(&v)) return *b ? 1.0 : 0.0;
  if (auto* i = std::get_if<int>(&v)) return *i;
  if (auto* f = std::get_if<float>(&v)) return *f;
  return std::nullopt;
}

// Falls back to 0 when the target, its kind or the method is not found; convertBindingArg then
// hands the value on unchanged.
int argIndexOf(const Binding& b) {
  Component* c = b.target.get();
  if (!c) return 0;
  const ComponentKind* kind = ComponentRegistry::global().find(typeid(*c));
  if (!kind) return 0;
  const auto it = kind->methods.find(b.call);
  return it == kind->methods.end() ? 0 : it->second.argIndex;
}

}  // namespace

BindingArg convertBindingArg(const BindingArg& value, int argIndex) {
  if (static_cast<int>(value.index()) == argIndex) return value;
  const auto n = asNumber(value);
  switch (argIndex) {
    case 1:
      if (n) return *n != 0;
      break;
    case 2:
      // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
      if (n) return static_cast<int>(std::lround(*n));
      break;
    case 3:
      if (n) return static_cast<float>(*n);
      break;
    default: break;
  }
  return value;
}

void invokeBindings(const std::vector<Binding>& bindings, const BindingArg& value) {
  for (const Binding& b : bindings) {
    Component* target = b.target.get();
    if (!target) continue;
    try {
      if (b.useDynamicArgument) b.invoke(convertBindingArg(value, argIndexOf(b)));
      else b.invoke();
    } catch (const std::exception& e) {
      // The engine is reached through the target, so a target that is no longer live gets no log
      // line.
      if (target->isLive())
        target->engine().log().error("widget call " + std::string(target->kindName()) + "." + b.call +
                                     " failed: " + e.what());
    }
  }
}

}  // namespace pz
