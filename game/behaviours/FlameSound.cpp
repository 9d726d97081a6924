#include "game/behaviours/FlameSound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/particle_emitter.h"

namespace pz::game {

void FlameSound::lateUpdate() {
  auto* flames = gameObject().getComponent<ParticleEmitter>();
  auto* sound = gameObject().getComponent<AudioSource>();
  if (!flames || !sound) return;  // nothing to follow: the template carries no sound or no flames
  if (flames->isPlaying() && !sound->isPlaying()) sound->play();
  if (!flames->isPlaying() && sound->isPlaying()) sound->stop();
}

void registerFlameSound() { ComponentRegistry::global().add<FlameSound>("FlameSound"); }

}  // namespace pz::game
