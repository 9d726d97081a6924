#pragma once
// CheckMuted: starts its object's sound when the scene starts, unless the game is muted. It looks
// only once, so changing muted affects the scenes started afterwards.

#include "engine/core/component.h"

namespace pz::game {

class CheckMuted : public ComponentOf<CheckMuted> {
 public:
  /// Plays the AudioSource on this object unless ValueHolder::muted (no source: one error line).
  void start() override;
};

}  // namespace pz::game
