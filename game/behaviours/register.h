#pragma once
// The kinds items carry: wearables, ragdoll helpers, spikes, clean-up; grenades, bombs, explosions, fire; activation,
// bullets, guns, the arms crate.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerBehaviourKinds();

}  // namespace pz::game
