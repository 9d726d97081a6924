#pragma once
// The sandbox's tool kinds: the pointer controller, the tool bar and its panels, paint colour, time toggles, the pause
// panel, joint markers.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerSandboxKinds();

}  // namespace pz::game
