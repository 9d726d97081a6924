#pragma once
// Registers every component kind of the game with the engine's kind table.

namespace pz::game {

void registerComponents();

}  // namespace pz::game
