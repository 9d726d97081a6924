#pragma once
// The power features' kinds: undo and redo, world files, fast-forward.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerPowerKinds();

}  // namespace pz::game
