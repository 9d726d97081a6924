/*
 * Blinks the sprite of a grenade's child at a pace set by the fuse. start() looks up the Grenade
 * on the direct parent once, and update() polls its fuseLeft(), leaving the sprite as it is while
 * that is negative.
 */
#include "game/behaviours/FuseSpark.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/Grenade.h"

namespace pz::game {

void FuseSpark::fields(Fields& f) { f("slowBlink", slowBlink)("fastBlink", fastBlink); }

void FuseSpark::start() {
  GameObject* parent = transform().parent();
  grenade_.reset(parent ? parent->getComponent<Grenade>() : nullptr);
  if (!grenade_) authoringFault("no grenade above it");
  if (auto* sparks = gameObject().getComponent<ParticleEmitter>(); sparks && !sparks->isPlaying()) sparks->play();
}

void FuseSpark::update() {
  auto* sprite = gameObject().getComponent<SpriteRenderer>();
  if (!sprite || !grenade_) return;
  const float left = grenade_->fuseLeft();
  if (left < 0) return;
  // A fuse may be lit with a length other than TimeUntilExplosion, so the longest remainder seen
  // counts as the whole.
  fuseLength_ = std::max(fuseLength_, left);
  const float burnt = fuseLength_ > 0 ? 1 - left / fuseLength_ : 1;
  // With 0.75 s left of 3 s, burnt is 0.75 and the period 0.35 - 0.27 * 0.75 = 0.1475 s.
  const float period = slowBlink + (fastBlink - slowBlink) * burnt;
  // Game time, so a stopped world holds the spark still too.
  const float phase = std::fmod(static_cast<float>(engine().clock().time), period) / period;
  sprite->setEnabled(phase < 0.6f);
}

void registerFuseSpark() { ComponentRegistry::global().add<FuseSpark>("FuseSpark"); }

}  // namespace pz::game
