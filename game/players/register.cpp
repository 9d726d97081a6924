/*
 * Adds the three controller player kinds to the global component registry, each under its class
 * name as a string.
 */
#include "game/players/register.h"

#include "engine/core/registry.h"
#include "game/players/Player2.h"
#include "game/players/Player3.h"
#include "game/players/Player4.h"

namespace pz::game {

void registerPlayerKinds() {
  auto& reg = ComponentRegistry::global();
  reg.add<Player2>("Player2");
  reg.add<Player3>("Player3");
  reg.add<Player4>("Player4");
}

}  // namespace pz::game
