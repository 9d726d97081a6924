#pragma once
// FrogExplode: a frog that bursts when it lands on anything but the ground or layer-8 scenery.

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/behaviours/explosive_spawn.h"

namespace pz::game {

class FrogExplode : public ComponentOf<FrogExplode> {
 public:
  Ref<GameObject> boom;  ///< particle emitter template spawned where the frog bursts

  /// Bursts unless the other object is the "ground" or sits on layer 8.
  void onCollisionEnter(const Collision2D& collision) override;
  void fields(Fields& f) override { f("boom", boom); }
};

/// Adds the kind (and its button operations) to the component registry.
void registerFrogExplode();

}  // namespace pz::game
