#pragma once
// The kinds of points mode and the tutorial.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerModeKinds();

}  // namespace pz::game
