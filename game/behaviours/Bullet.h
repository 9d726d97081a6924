#pragma once
// Bullet: a projectile that launches itself along its own −x axis when it starts and removes
// itself 6 seconds of game time later, whatever it has hit.

#include "engine/core/component.h"

namespace pz::game {

class Bullet : public ComponentOf<Bullet> {
 public:
  static constexpr int kMinPush = 2000;     ///< smallest push, newtons over one physics step
  static constexpr int kMaxPush = 2999;     ///< largest push
  static constexpr float kLifetime = 6.0f;  ///< seconds of scaled game time

  /// Pushes the body (a continuous force drawn from 2000 to 2999 along its own −x) and schedules
  /// the removal. A bullet without a rigid body is an authoring fault: logged, not pushed.
  void start() override;

 private:
  Routine expire();
};

}  // namespace pz::game
