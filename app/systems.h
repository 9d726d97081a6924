#pragma once
// Wires one run of the game: the engine's subsystems and every component kind.

#include <vector>

#include "engine/core/command_line.h"
#include "engine/core/engine.h"

namespace pz {

/// Registers every component kind (engine and game); safe to call more than once.
void registerAllComponents();
/// Adds the subsystems (physics, drawing, sound, input, widgets, ...) to the engine. script is
/// the timed input of --script (may be empty).
void installSystems(Engine& engine, const std::vector<ScriptEvent>& script);

}  // namespace pz
