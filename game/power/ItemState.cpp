/*
 * Reads the running state of an object's components into a plain struct and puts it back onto a
 * copy. ObjectState::of leaves the defaults for components the object lacks, a negative time
 * meaning not running. applyTo goes the other way and skips components the target lacks.
 */
#include "game/power/ItemState.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/behaviours/Clock.h"
#include "game/behaviours/Fire.h"
#include "game/behaviours/Grenade.h"
#include "game/behaviours/InteractableObject.h"
#include "game/behaviours/SpikeMaster.h"
#include "game/behaviours/voxel.h"

namespace pz::game {

ObjectState ObjectState::of(const GameObject& obj) {
  ObjectState s;
  if (const auto* body = obj.getComponent<Rigidbody2D>()) {
    s.hasBody = true;
    s.velocity = body->velocity();
    s.angularVelocity = body->angularVelocity();
    s.awake = body->isAwake();
  }
  if (const auto* grenade = obj.getComponent<Grenade>()) s.fuseLeft = grenade->fuseLeft();
  if (const auto* clock = obj.getComponent<Clock>()) s.clockApplied = clock->started();
  if (const auto* spike = obj.getComponent<SpikeMaster>()) s.spikeUpLeft = spike->upLeft();
  if (const auto* eraser = obj.getComponent<voxel>()) s.eraserLeft = eraser->lifeLeft();
  // A fire object not started yet is about to light for a full burn.
  if (const auto* fire = obj.getComponent<Fire>()) s.burnLeft = fire->started() ? fire->burnLeft() : Fire::kBurnTime;
  return s;
}

void ObjectState::applyTo(GameObject& obj) const {
  // Without a body in the source, the target keeps its own motion instead of taking the zero
  // defaults.
  if (auto* body = obj.getComponent<Rigidbody2D>(); body && hasBody) {
    body->setVelocity(velocity);
    body->setAngularVelocity(angularVelocity);
    if (!awake) body->sleep();
  }
  // Passed on unguarded, unlike the other timers, so carryBurn also receives a negative value.
  if (auto* fire = obj.getComponent<Fire>()) fire->carryBurn(burnLeft);
  if (auto* clock = obj.getComponent<Clock>(); clock && clockApplied) clock->carryOn();
  // Zero still counts as up; only a negative time means there is nothing to resume.
  if (auto* spike = obj.getComponent<SpikeMaster>(); spike && spikeUpLeft >= 0)
    spike->startRoutine(spike->StayUp(spikeUpLeft));
  if (auto* eraser = obj.getComponent<voxel>(); eraser && eraserLeft >= 0) eraser->carryOn(eraserLeft);
  if (auto* grenade = obj.getComponent<Grenade>(); grenade && fuseLeft >= 0) {
    // The fuse belongs to the item's activation, as when the player lit it.
    Component* owner = obj.getComponent<InteractableObject>();
    // Without an InteractableObject the grenade runs its own fuse.
    if (!owner) owner = grenade;
    owner->startRoutine(grenade->Explode(fuseLeft));
  }
}

}  // namespace pz::game
