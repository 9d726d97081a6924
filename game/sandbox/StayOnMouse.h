#pragma once
// StayOnMouse: its body follows the pointer world point through physics.

#include "engine/core/component.h"

namespace pz::game {

class StayOnMouse : public ComponentOf<StayOnMouse> {
 public:
  /// Moves the object's body to the pointer with move-position; the object must carry a body.
  void update() override;

 private:
};

void registerStayOnMouse();

}  // namespace pz::game
