/*
 * Flips a toggle on a click and updates the checkmark before bindings and listeners hear of the
 * change.
 */
#include "engine/ui/toggle.h"

#include "engine/ui/bindings.h"

namespace pz {

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn = on;
  refreshVisuals();
}

void Toggle::setIsOn(bool on) {
  // Setting the current state again notifies nobody.
  if (on == isOn) return;
  setIsOnWithoutNotify(on);
  invokeBindings(onValueChanged, on);
  listeners_.call(on);
}

void Toggle::pointerClick() {
  if (isInteractable()) setIsOn(!isOn);
}

void Toggle::refreshVisuals() {
  if (Image* check = graphic.get(); check && check->enabled() != isOn) check->setEnabled(isOn);
}

}  // namespace pz
