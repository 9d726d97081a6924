#pragma once
// The achievement and persistence kinds: achManager, achUnlockUI, LeaderboardScreen.

namespace pz::game {

/// Registers the progress kinds with ComponentRegistry::global(); safe to call more than once.
void registerProgressComponents();

}  // namespace pz::game
