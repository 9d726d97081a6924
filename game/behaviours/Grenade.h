#pragma once
// Grenade: a hand grenade on a fuse. Activation starts the routine that Explode() returns; when the
// fuse has burnt down the grenade turns into a copy of its explosion template.

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace pz::game {

class Grenade : public ComponentOf<Grenade> {
 public:
  std::shared_ptr<Sprite> GrenadeLitSprite;  ///< shown from the moment the fuse burns
  Ref<GameObject> Explosion;                 ///< template spawned when the fuse runs out
  float TimeUntilExplosion = 0;              ///< fuse length, seconds of scaled game time
  double fuseEndsAt = -1;                    ///< scaled clock time it goes off at; < 0 unlit

  /// A fresh explosion routine, not yet started: the caller starts it on a component of its
  /// choice, which then owns it (its removal ends the fuse). Every started routine goes off on
  /// its own. The grenade must outlive the call to startRoutine (it always does within a frame).
  Routine Explode();
  /// The same with a fuse of the given length, for a grenade lit before (undo, a world file).
  Routine Explode(float fuseSeconds);
  /// Seconds of game time until it goes off while lit, or −1 when unlit.
  float fuseLeft() const;

  void fields(Fields& f) override {
    f("GrenadeLitSprite", GrenadeLitSprite)("Explosion", Explosion)("TimeUntilExplosion", TimeUntilExplosion);
  }
};

/// Adds the kind (and its button operations) to the component registry.
void registerGrenade();

}  // namespace pz::game
