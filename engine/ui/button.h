#pragma once
// Button: a click (the primary button pressed and released over it) runs its onClick bindings,
// then the listeners code added.

#include <functional>
#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"

namespace pz {

class Button : public ComponentOf<Button>, public Selectable {
 public:
  std::vector<Binding> onClick;  ///< operations to call, in order

  void fields(Fields& f) override {
    selectableFields(f);
    f("onClick", onClick);
  }

  /// Adds code to run on every click, after the bindings.
  void addListener(std::function<void()> fn) { listeners_.add(std::move(fn)); }
  /// Runs the click now (bindings, then listeners), as a pointer click would.
  void click();

  Component& component() override { return *this; }
  void pointerClick() override;

 private:
  Listeners<> listeners_;
};

}  // namespace pz
