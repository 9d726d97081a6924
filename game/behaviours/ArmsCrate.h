#pragma once
// ArmsCrate: hands out a random gun from its list at its spawn point, scaled like the crate and
// named after the list entry so that activation by name reaches the new gun.

#include <vector>

#include "engine/core/component.h"
#include "game/items/SCOOBJ.h"

namespace pz::game {

class ArmsCrate : public ComponentOf<ArmsCrate> {
 public:
  std::vector<SCOOBJ> Guns;       ///< what the crate may hand out, each with its template and name
  Ref<GameObject> spawnPosition;  ///< where guns appear (normally a child of the crate)

  void fields(Fields& f) override { f("Guns", Guns)("spawnPosition", spawnPosition); }

  /// Spawns one gun, chosen uniformly from Guns, at spawnPosition. An empty list, an entry without
  /// a template or a missing spawn point spawns nothing and writes an error line.
  void SpawnGun();
};

}  // namespace pz::game
