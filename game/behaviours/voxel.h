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

 private:
  Routine removeLater();
};

/// Adds the kind (and its button operations) to the component registry.
void registerVoxel();

}  // namespace pz::game
