// connectTo, standup and DependOnFlip: the small per-frame and start-up helpers of doll parts.
#include "engine/core/game_object.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/behaviours/DependOnFlip.h"
#include "game/behaviours/connectTo.h"
#include "game/behaviours/standup.h"
#include "game/common/ValueHolder.h"

namespace pz::game {

void connectTo::update() {
  if (WhatToConnect) transform().setPosition(WhatToConnect->transform().position());
}

void standup::update() {
  Rigidbody2D* body = gameObject().getComponent<Rigidbody2D>();
  if (!body) return;
  body->addForce(transform().up().xy() * mult, ForceMode2D::Force);
}

void DependOnFlip::start() {
  if (ValueHolder::flipped2) transform().rotate({0, 0, 180});
}

}  // namespace pz::game
