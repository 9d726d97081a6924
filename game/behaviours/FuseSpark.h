#pragma once
// FuseSpark: the burning fuse of a lit grenade, a child that the grenade switches on as it is lit.
// Its spark blinks faster as the fuse burns down and its emitter throws sparks, so a lit grenade
// reads as lit for its whole fuse, from a distance and in a pile.

#include "engine/core/component.h"

namespace pz::game {

class Grenade;

class FuseSpark : public ComponentOf<FuseSpark> {
 public:
  float slowBlink = 0.35f;  ///< seconds a blink takes with the whole fuse left
  float fastBlink = 0.08f;  ///< seconds a blink takes as it goes off

  void fields(Fields& f) override;
  void start() override;
  void update() override;

 private:
  CRef<Grenade> grenade_;
  float fuseLength_ = 0;
};

void registerFuseSpark();

}  // namespace pz::game
