/*
 * Adds the firearm kinds straight to the global registry, each under its class name. ArmsCrate
 * alone also binds an operation, SpawnGun, as a string paired with the member function.
 */
#include "engine/core/registry.h"
#include "game/behaviours/ArmsCrate.h"
#include "game/behaviours/Bullet.h"
#include "game/behaviours/Gun.h"
#include "game/behaviours/InteractableObject.h"
#include "game/behaviours/positioner.h"
#include "game/register.h"

namespace pz::game {

void registerFirearmComponents() {
  auto& reg = ComponentRegistry::global();
  reg.add<InteractableObject>("InteractableObject");
  reg.add<Bullet>("Bullet");
  reg.add<Gun>("Gun");
  reg.add<ArmsCrate>("ArmsCrate").method("SpawnGun", &ArmsCrate::SpawnGun);
  reg.add<positioner>("positioner");
}

}  // namespace pz::game
