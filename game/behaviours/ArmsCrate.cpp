#include "game/behaviours/ArmsCrate.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"

namespace pz::game {

void ArmsCrate::SpawnGun() {
  if (Guns.empty()) {
    authoringFault("no guns to hand out");
    return;
  }
  if (!spawnPosition) {
    authoringFault("no spawnPosition");
    return;
  }
  const SCOOBJ& entry = Guns[static_cast<std::size_t>(engine().random().range(0, static_cast<int>(Guns.size())))];
  if (!entry.itemTemplate) {
    authoringFault("the entry \"" + entry.itemName + "\" has no template");
    return;
  }
  const Transform& at = spawnPosition->transform();
  GameObject& gun = engine().scene().spawn(*entry.itemTemplate, at.position(), at.rotation());
  gun.setName(entry.itemName);
  // A big crate hands out big guns, a mirrored crate mirrored ones; a mirrored spawn point flips
  // them once more.
  const Vec3 gunScale = gun.transform().localScale();
  const Vec3 crateScale = transform().localScale();
  Vec3 scale{gunScale.x * crateScale.x, gunScale.y * crateScale.y, gunScale.z};
  if (at.localScale().x < 0) scale.x = -scale.x;
  gun.transform().setLocalScale(scale);
}

}  // namespace pz::game
