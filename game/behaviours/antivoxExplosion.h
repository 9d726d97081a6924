#pragma once
// antivoxExplosion: the anti-voxel bomb; on contact it turns into an eraser (a voxel template).

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace pz::game {

class antivoxExplosion : public ComponentOf<antivoxExplosion> {
 public:
  Ref<GameObject> voxel;  ///< template spawned on contact, normally one carrying voxel

  /// Turns into the eraser on any contact.
  void onCollisionEnter(const Collision2D& collision) override;
  void fields(Fields& f) override { f("voxel", voxel); }
};

/// Adds the kind (and its button operations) to the component registry.
void registerAntivoxExplosion();

}  // namespace pz::game
