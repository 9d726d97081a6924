/*
 * Adds the three controller cursors to the global component registry, each under its own class
 * name.
 */
#include "engine/core/registry.h"
#include "game/players/Player2.h"
#include "game/players/Player3.h"
#include "game/players/Player4.h"
#include "game/register.h"

namespace pz::game {

void registerPlayerComponents() {
  auto& reg = ComponentRegistry::global();
  reg.add<Player2>("Player2");
  reg.add<Player3>("Player3");
  reg.add<Player4>("Player4");
}

}  // namespace pz::game
