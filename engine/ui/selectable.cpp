/*
 * Decides whether a control answers the pointer and passes the colour of a given state to its
 * image.
 */
#include "engine/ui/selectable.h"

#include "engine/core/game_object.h"

namespace pz {

bool Selectable::isInteractable() {
  Component& c = component();
  return interactable && c.enabled() && c.gameObject().activeInHierarchy();
}

void Selectable::applyState(State state) {
  Image* target = targetGraphic.get();
  // The fallback is looked up on each call and not stored; with no Image there either, nothing is
  // coloured.
  if (!target) target = component().gameObject().getComponent<Image>();
  if (!target) return;
  switch (state) {
    case State::Normal: target->setTransitionColor(colors.normalColor); break;
    case State::Highlighted: target->setTransitionColor(colors.highlightedColor); break;
    case State::Pressed: target->setTransitionColor(colors.pressedColor); break;
    case State::Disabled: target->setTransitionColor(colors.disabledColor); break;
  }
}

}  // namespace pz
