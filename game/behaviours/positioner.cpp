/*
 * Copies position alone; rotation and scale stay the object's own.
 */
#include "game/behaviours/positioner.h"

#include "engine/core/game_object.h"

namespace pz::game {

void positioner::update() {
  if (Gun) transform().setPosition(Gun->transform().position());
}

}  // namespace pz::game
