#include "game/behaviours/ExplosionBlast.h"

#include <algorithm>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/render/sprite_renderer.h"

namespace pz::game {

namespace {
// Guards the step count against float sums: 0.1 s is five 0.02 s steps, not four or six.
constexpr float kStepSlack = 1e-4f;
}  // namespace

void ExplosionBlast::start() { update(); }

void ExplosionBlast::fixedUpdate() {
  // Counted in physics steps, so the push is the same however the frames fall.
  pushedFor_ += engine().clock().fixedDeltaTime;
  if (pushedFor_ <= pushTime + kStepSlack) return;
  if (auto* effector = gameObject().getComponent<PointEffector2D>(); effector && effector->enabled())
    effector->setEnabled(false);
}

void ExplosionBlast::update() {
  if (started() && !std::exchange(resumed_, false)) age_ += engine().clock().deltaTime;
  const float t = flashTime > 0 ? std::clamp(age_ / flashTime, 0.0f, 1.0f) : 1.0f;
  const float scale = startScale + (endScale - startScale) * t;
  if (GameObject* shown = flash.get()) {
    shown->transform().setLocalScale({scale, scale, 1});
    if (auto* sprite = shown->getComponent<SpriteRenderer>()) sprite->color.a = 1 - t;
  }
  if (age_ >= lifeTime) engine().scene().destroy(gameObject());
}

void registerExplosionBlast() { ComponentRegistry::global().add<ExplosionBlast>("ExplosionBlast"); }

}  // namespace pz::game
