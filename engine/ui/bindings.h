#pragma once
// Runs the bindings of a widget event (content's {"object", "component", "call"} entries).

#include <vector>

#include "engine/core/registry.h"

namespace pz {

/// Invokes each binding in order. A binding marked "dynamic" gets value, converted to the type
/// its operation takes (a slider's float to an int operation is rounded, a bool becomes 0 or 1);
/// the others get their fixed argument. A binding whose target is gone is skipped; an exception
/// thrown by an operation is one error line and the next binding still runs.
void invokeBindings(const std::vector<Binding>& bindings, const BindingArg& value = {});

/// value converted to the argument type with index argIndex of BindingArg (0 none, 1 bool, 2 int,
/// 3 float, 4 string); unchanged when no sensible conversion exists.
BindingArg convertBindingArg(const BindingArg& value, int argIndex);

}  // namespace pz
