#pragma once
// The achievement and persistence kinds: achManager, lemManager, achUnlockUI, Toast, LeaderboardScreen, the achievement
// triggers and screen tiles, the console.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerProgressKinds();

}  // namespace pz::game
