/*
 * Fills the global component registry with the item behaviours, pairing C++ classes with the name
 * strings they are known by. The one public function runs three group helpers in turn: explosives,
 * firearms, then the remaining helpers. The explosive kinds are added through register functions
 * of their own, while the other two groups are added here directly. A new kind therefore needs its
 * header included above and an entry in one of the groups.
 */
#include "game/behaviours/register.h"

#include "engine/core/registry.h"
#include "game/behaviours/ArmsCrate.h"
#include "game/behaviours/Attachable.h"
#include "game/behaviours/Bullet.h"
#include "game/behaviours/Clock.h"
#include "game/behaviours/CollarAttach.h"
#include "game/behaviours/Collidable.h"
#include "game/behaviours/DependOnFlip.h"
#include "game/behaviours/ExplosionBlast.h"
#include "game/behaviours/Fire.h"
#include "game/behaviours/FlameSound.h"
#include "game/behaviours/FrogExplode.h"
#include "game/behaviours/Grenade.h"
#include "game/behaviours/Gun.h"
#include "game/behaviours/InteractableObject.h"
#include "game/behaviours/SpikeMaster.h"
#include "game/behaviours/antivoxExplosion.h"
#include "game/behaviours/color.h"
#include "game/behaviours/connectTo.h"
#include "game/behaviours/delete.h"
#include "game/behaviours/destroy.h"
#include "game/behaviours/nuke_bomb.h"
#include "game/behaviours/positioner.h"
#include "game/behaviours/standup.h"
#include "game/behaviours/voxel.h"

namespace pz::game {

namespace {

/// Grenades, contact bombs, the eraser, explosions, fire.
void registerExplosiveKinds() {
  // Adds FuseSpark and Fleeting as well, since registerGrenade calls their register functions;
  // that is why neither is listed here.
  registerGrenade();
  registerFrogExplode();
  registerNukeBomb();
  registerAntivoxExplosion();
  registerVoxel();
  registerExplosionBlast();
  registerFire();
  registerFlameSound();
}

/// Item activation, bullets, self-firing guns, the arms crate.
void registerFirearmKinds() {
  auto& reg = ComponentRegistry::global();
  reg.add<InteractableObject>("InteractableObject");
  reg.add<Bullet>("Bullet");
  reg.add<Gun>("Gun");
  // Besides the kind itself, this registers its SpawnGun method under that name.
  reg.add<ArmsCrate>("ArmsCrate").method("SpawnGun", &ArmsCrate::SpawnGun);
  reg.add<positioner>("positioner");
}

/// Wearables, ragdoll helpers, impact sounds, spikes, clean-up.
void registerHelperKinds() {
  auto& reg = ComponentRegistry::global();
  reg.add<Attachable>("Attachable");
  reg.add<connectTo>("connectTo");
  reg.add<standup>("standup");
  reg.add<DependOnFlip>("DependOnFlip");
  reg.add<Collidable>("Collidable");
  reg.add<SpikeMaster>("SpikeMaster");
  reg.add<destroy>("destroy");
  // Content uses the string, not the class name, so the underscore must stay out of it.
  reg.add<delete_>("delete");
  reg.add<Clock>("Clock");
  reg.add<color>("color");
  reg.add<CollarAttach>("CollarAttach");
  // Unlike CollarAttach, this kind also leaves its parent once the joint is connected.
  reg.add<attachToParent>("attachToParent");
}

}  // namespace

void registerBehaviourKinds() {
  registerExplosiveKinds();
  registerFirearmKinds();
  registerHelperKinds();
}

}  // namespace pz::game
