#pragma once
// The start-up and menu kinds: OPCode, GameManager, YOUSPINMERIGHTROUND, CheckMuted, plimzotlychangethistext,
// fpsModeWorker.

namespace pz::game {

/// Registers this folder's kinds with ComponentRegistry::global(); safe to call more than once.
void registerBootKinds();

}  // namespace pz::game
