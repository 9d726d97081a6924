#pragma once
// spawnrigid: the chamber's doll keys. 1, 2 and 3 on the main keyboard row spawn a doll, a big doll
// and a small doll at the pointer; Escape leaves for the main menu. Copies keep the engine's
// "(Clone)" name, are never mirrored and are not counted by the catalogue.

#include "engine/core/component.h"

namespace pz::game {

class spawnrigid : public ComponentOf<spawnrigid> {
 public:
  Ref<GameObject> Ragdoll;       ///< template spawned by key 1, 0.7 units below the pointer
  Ref<GameObject> BigRagdoll;    ///< template spawned by key 2, at the pointer
  Ref<GameObject> SmallRagdoll;  ///< template spawned by key 3, 0.4 units below the pointer

  void fields(Fields& f) override { f("Ragdoll", Ragdoll)("BigRagdoll", BigRagdoll)("SmallRagdoll", SmallRagdoll); }
  void update() override;

 private:
  void spawnDoll(const Ref<GameObject>& tpl, const char* what, float below);
};

}  // namespace pz::game
