/*
 * Pointer clicks need an interactable button; click() itself does not check.
 */
#include "engine/ui/button.h"

#include "engine/ui/bindings.h"

namespace pz {

void Button::click() {
  invokeBindings(onClick);
  listeners_.call();
}

void Button::pointerClick() {
  if (isInteractable()) click();
}

}  // namespace pz
