#pragma once
// voxel: the eraser. For 8 seconds of game time it removes every body it touches, except
// scene objects on layer 8; then it removes itself.

#include "engine/core/component.h"

namespace pz::game {

class voxel : public ComponentOf<voxel> {
 public:
  /// Seconds of scaled game time the eraser lives.
  static constexpr float kLifetime = 8;

  void start() override;
  void onCollisionEnter(const Collision2D& collision) override;

 private:
  Routine removeLater();
};

void registerVoxel();

}  // namespace pz::game
