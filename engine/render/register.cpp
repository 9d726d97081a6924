/*
 * Enters six drawing component kinds in the global registry under fixed names. The emitter and the
 * animator also expose methods by name.
 */
#include "engine/render/register.h"

#include "engine/core/registry.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/post_processing.h"
#include "engine/render/sprite_renderer.h"

namespace pz {

void registerRenderComponents() {
  auto& registry = ComponentRegistry::global();
  registry.add<SpriteRenderer>("SpriteRenderer");
  registry.add<Camera>("Camera");
  registry.add<LineRenderer>("LineRenderer");
  registry.add<ParticleEmitter>("ParticleEmitter")
      .method("play", &ParticleEmitter::play)
      .method("stop", &ParticleEmitter::stop)
      .method("clear", &ParticleEmitter::clear);
  // Here "play" is bound to playByName, whereas the emitter's "play" is bound to its own play.
  registry.add<Animator>("Animator").method("play", &Animator::playByName).method("stop", &Animator::stop);
  registry.add<PostProcessing>("PostProcessing");
}

}  // namespace pz
