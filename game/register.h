#pragma once
// Registers every component kind of the game with the engine's kind table. Each folder registers
// its own kinds (game/<folder>/register.h); this only calls them, lowest folder first.

namespace pz::game {

void registerComponents();

}  // namespace pz::game
