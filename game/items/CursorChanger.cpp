/*
 * Each frame, a valid choice activates the picture at one index below it and deactivates the
 * others: choice 3 shows cursors[2]. Empty slots are passed over.
 */
#include "game/items/CursorChanger.h"

#include "engine/core/game_object.h"

namespace pz::game {

void CursorChanger::fields(Fields& f) {
  for (std::size_t i = 0; i < cursors.size(); ++i) f(numberedField(static_cast<int>(i) + 1), cursors[i]);
}

void CursorChanger::update() {
  const int choice = SelectItems::item;
  if (choice < SelectItems::kFirst || choice > SelectItems::kLast) return;
  for (std::size_t i = 0; i < cursors.size(); ++i)
    if (GameObject* picture = cursors[i].get()) picture->setActive(static_cast<int>(i) + 1 == choice);
}

}  // namespace pz::game
