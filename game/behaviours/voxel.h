#pragma once
// voxel: the eraser. For 8 seconds of game time it removes every body it touches, except
// scene objects on layer 8; then it removes itself.

#include "engine/core/component.h"

namespace pz::game {

class voxel : public ComponentOf<voxel> {
 public:
  /// Seconds of scaled game time the eraser lives.
  static constexpr float kLifetime = 8;

  /// Starts the 8-second countdown to its own removal.
  void start() override;
  /// Removes the touched object with its children unless it is on layer 8.
  void onCollisionEnter(const Collision2D& collision) override;
  /// Seconds of game time it has left; the whole lifetime before it starts.
  float lifeLeft() const;
  /// Lives only so much longer from now (a saved world's eraser), not its whole lifetime from
  /// its start.
  void carryOn(float seconds);

 private:
  Routine removeLater(float seconds);
  float carried_ = -1;  // the time it had left at carriedAt_; < 0: the whole lifetime
  double carriedAt_ = 0;
  double endsAt_ = 0;  // the game time it goes at, once started
};

/// Adds the kind (and its button operations) to the component registry.
void registerVoxel();

}  // namespace pz::game
