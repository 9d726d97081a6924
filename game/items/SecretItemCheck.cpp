/*
 * Reads the preference every frame, so an unlock takes effect during play.
 */
#include "game/items/SecretItemCheck.h"

#include "engine/core/engine.h"

namespace pz::game {

void SecretItemCheck::update() {
  if (obj && engine().preferences().getInt(SecretUnlockedKey, 0) == 1) obj->setActive(true);
}

}  // namespace pz::game
