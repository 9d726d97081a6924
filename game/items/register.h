#pragma once
// The catalogue and item kinds: the catalogue and its grid, the numbered picker, chamber pickers, doll keys, secret
// items.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerItemKinds();

}  // namespace pz::game
