/*
 * Registers the explosive kinds through one function per kind. Those of nuke_bomb and voxel add
 * their class to ComponentRegistry::global() under the class's own name.
 */
#include "game/behaviours/ExplosionBlast.h"
#include "game/behaviours/Fire.h"
#include "game/behaviours/FlameSound.h"
#include "game/behaviours/FrogExplode.h"
#include "game/behaviours/Grenade.h"
#include "game/behaviours/antivoxExplosion.h"
#include "game/behaviours/nuke_bomb.h"
#include "game/behaviours/voxel.h"
#include "game/register.h"

namespace pz::game {

void registerExplosivesComponents() {
  registerGrenade();
  registerFrogExplode();
  registerNukeBomb();
  registerAntivoxExplosion();
  registerVoxel();
  registerExplosionBlast();
  registerFire();
  registerFlameSound();
}

}  // namespace pz::game
