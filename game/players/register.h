#pragma once
// The controller players' cursors.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerPlayerKinds();

}  // namespace pz::game
