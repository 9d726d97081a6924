#pragma once
// nuke_bomb: a bomb that goes off the moment it touches anything.

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace pz::game {

class nuke_bomb : public ComponentOf<nuke_bomb> {
 public:
  Ref<GameObject> Explosion;  ///< template spawned on contact

  /// Explodes on any contact.
  void onCollisionEnter(const Collision2D& collision) override;
  void fields(Fields& f) override { f("Explosion", Explosion); }
};

/// Adds the kind (and its button operations) to the component registry.
void registerNukeBomb();

}  // namespace pz::game
