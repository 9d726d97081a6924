#pragma once
// Gun: a self-firing item that spawns a bullet at its muzzle every SpaceBetweenShots seconds of
// game time, with no player input, for as long as it exists.

#include "engine/core/component.h"

namespace pz::game {

class Gun : public ComponentOf<Gun> {
 public:
  Ref<GameObject> FirePoint;       ///< the muzzle; each bullet takes its world position and rotation
  Ref<GameObject> Bullet;          ///< the projectile template
  float SpaceBetweenShots = 1.5f;  ///< seconds between shots; read afresh for every shot

  void fields(Fields& f) override {
    f("FirePoint", FirePoint)("Bullet", Bullet)("SpaceBetweenShots", SpaceBetweenShots);
  }
  /// Starts the firing chain: the first shot 0.01 s later, then one every SpaceBetweenShots.
  void start() override;
  /// One link of the chain: wait, shoot, wait, start the next link. A missing FirePoint or
  /// Bullet ends the chain with an error line.
  Routine Shoot();
};

}  // namespace pz::game
