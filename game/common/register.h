#pragma once
// The kinds every folder of the game shares: ValueHolder, the settings every scene reads.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerCommonKinds();

}  // namespace pz::game
