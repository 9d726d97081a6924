#pragma once
// The custom object editor's kinds: the editor and its shape values.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerEditorKinds();

}  // namespace pz::game
