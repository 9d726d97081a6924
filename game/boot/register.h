#pragma once
// The start-up and menu kinds: OPCode, ValueHolder, GameManager, YOUSPINMERIGHTROUND, CheckMuted,
// plimzotlychangethistext.

namespace pz::game {

/// Registers the start-up and menu kinds with ComponentRegistry::global(); safe to call twice.
void registerBootComponents();

}  // namespace pz::game
