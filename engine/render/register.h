#pragma once
// The drawing system's component kinds: SpriteRenderer, Camera, LineRenderer, ParticleEmitter,
// Animator, PostProcessing.

namespace pz {

/// Registers the drawing kinds with ComponentRegistry::global(); safe to call more than once.
void registerRenderComponents();

}  // namespace pz
