/*
 * Adds small helper kinds to the global registry by name, with no operations bound to any of them.
 */
#include "engine/core/registry.h"
#include "game/behaviours/Attachable.h"
#include "game/behaviours/Clock.h"
#include "game/behaviours/Collidable.h"
#include "game/behaviours/DependOnFlip.h"
#include "game/behaviours/SpikeMaster.h"
#include "game/behaviours/connectTo.h"
#include "game/behaviours/delete.h"
#include "game/behaviours/destroy.h"
#include "game/behaviours/standup.h"
#include "game/register.h"

namespace pz::game {

void registerHelperComponents() {
  auto& reg = ComponentRegistry::global();
  reg.add<Attachable>("Attachable");
  reg.add<connectTo>("connectTo");
  reg.add<standup>("standup");
  reg.add<DependOnFlip>("DependOnFlip");
  reg.add<Collidable>("Collidable");
  reg.add<SpikeMaster>("SpikeMaster");
  reg.add<destroy>("destroy");
  // delete is a C++ keyword, so the class carries a trailing underscore while its registered name
  // does without.
  reg.add<delete_>("delete");
  reg.add<Clock>("Clock");
}

}  // namespace pz::game
