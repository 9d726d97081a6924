#pragma once
// positioner: keeps its object at the world position of another object every frame.

#include "engine/core/component.h"

namespace pz::game {

class positioner : public ComponentOf<positioner> {
 public:
  Ref<GameObject> Gun;  ///< the object to follow; none leaves this object where it is

  void fields(Fields& f) override { f("Gun", Gun); }
  /// Copies Gun's world position (all three coordinates).
  void update() override;
};

}  // namespace pz::game
