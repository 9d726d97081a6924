/*
 * Each frame looks up the object's Rigidbody2D and moves it to the pointer's world point; without
 * a body it reports an authoring fault and moves nothing.
 */
#include "game/sandbox/StayOnMouse.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/common/pointer.h"

namespace pz::game {

void StayOnMouse::update() {
  auto* body = gameObject().getComponent<Rigidbody2D>();
  if (!body) {
    authoringFault("no Rigidbody2D", true);
    return;
  }
  body->movePosition(pointerWorldPoint(engine()).xy());
}

void registerStayOnMouse() { ComponentRegistry::global().add<StayOnMouse>("StayOnMouse"); }

}  // namespace pz::game
