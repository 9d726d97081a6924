/*
 * Runs the trap as one timed routine per spring: a trigger entry starts DoSpike, which raises the
 * flag, swaps the sprite, kicks the body and lowers the spike again after the wait. StayUp runs
 * the same wait without the kick. Both set downAt_, from which upLeft works out the time
 * remaining.
 */
#include "game/behaviours/SpikeMaster.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite_renderer.h"

namespace pz::game {

void SpikeMaster::onTriggerEnter(Collider2D& other) {
  if (!spikeEnabled) startRoutine(DoSpike(other.gameObject().name()));
}

Routine SpikeMaster::DoSpike(std::string ColliderName) {
  (void)ColliderName;
  Engine& e = engine();
  e.log().info("spike try");
  if (spikeEnabled) co_return;
  e.log().info("spike good");
  Rigidbody2D* body = gameObject().getComponent<Rigidbody2D>();
  SpriteRenderer* look = gameObject().getComponent<SpriteRenderer>();
  // Tested before the flag is raised, so a spike lacking either part stays down.
  if (!body || !look) {
    authoringFault(body ? "no sprite renderer" : "no rigid body");
    co_return;
  }
  // Up at once, so another entry in the same physics step finds the spike up and is ignored.
  spikeEnabled = true;
  look->sprite = spikeEnabledS;
  body->addForce(Vec2{0, 1} * spikeForce, ForceMode2D::Impulse);
  downAt_ = e.clock().time + timeToStayEnabled;
  co_await wait(timeToStayEnabled);
  look->sprite = spikeDisabledS;
  spikeEnabled = false;
}

float SpikeMaster::upLeft() const {
  if (!spikeEnabled) return -1;
  // Clamped at zero because a negative result means down, while the flag may still be up.
  return static_cast<float>(std::max(0.0, downAt_ - engine().clock().time));
}

Routine SpikeMaster::StayUp(float seconds) {
  SpriteRenderer* look = gameObject().getComponent<SpriteRenderer>();
  spikeEnabled = true;
  if (look) look->sprite = spikeEnabledS;
  downAt_ = engine().clock().time + seconds;
  co_await wait(seconds);
  if (look) look->sprite = spikeDisabledS;
  spikeEnabled = false;
}

}  // namespace pz::game
