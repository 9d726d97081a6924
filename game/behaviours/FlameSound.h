#pragma once
// FlameSound: keeps a looping fire sound in step with a flame emitter on the same object, so a
// fireplace that is switched off falls silent and crackles again when it is lit.

#include "engine/core/component.h"

namespace pz::game {

class FlameSound : public ComponentOf<FlameSound> {
 public:
  /// After the updates, so a switch made this frame is heard this frame.
  void lateUpdate() override;
};

/// Adds the kind (and its button operations) to the component registry.
void registerFlameSound();

}  // namespace pz::game
