/*
 * Counts down against the game clock and destroys what its object collides with until the time is
 * up. carryOn notes a remaining time and the moment it was noted, start turns that into the wait
 * of a coroutine, and lifeLeft answers from those values before the start and from endsAt_
 * afterwards.
 */
#include "game/behaviours/voxel.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/physics_types.h"
#include "game/behaviours/explosive_spawn.h"

namespace pz::game {

void voxel::start() {
  // A copy of a saved eraser starts a frame or so after it was made: that time is gone too.
  const double since = engine().clock().time - carriedAt_;
  // carryOn(3) with a start 0.5 s later waits 2.5 s; a negative carried_ selects the full 8 s.
  startRoutine(removeLater(carried_ >= 0 ? std::max(0.0f, carried_ - static_cast<float>(since)) : kLifetime));
}

// Has to come before start, which reads the value once; a later call moves neither the wait nor
// endsAt_.
void voxel::carryOn(float seconds) {
  carried_ = seconds;
  carriedAt_ = engine().clock().time;
}

float voxel::lifeLeft() const {
  if (!started())
    return carried_ >= 0 ? std::max(0.0f, carried_ - static_cast<float>(engine().clock().time - carriedAt_))
                         : kLifetime;
  return static_cast<float>(std::max(0.0, endsAt_ - engine().clock().time));
}

Routine voxel::removeLater(float seconds) {
  endsAt_ = engine().clock().time + seconds;
  co_await wait(seconds);
  engine().scene().destroy(gameObject());
}

void voxel::onCollisionEnter(const Collision2D& collision) {
  GameObject* other = collision.gameObject;
  if (!other || other->layer() == kSparedLayer) return;
  engine().scene().destroy(*other);
}

void registerVoxel() { ComponentRegistry::global().add<voxel>("voxel"); }

}  // namespace pz::game
