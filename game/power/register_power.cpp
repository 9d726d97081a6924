#include "game/power/UndoRedo.h"
#include "game/register.h"

namespace pz::game {

void registerPowerComponents() { registerUndoRedo(); }

}  // namespace pz::game
