/*
 * Gathers the registration of undo, fast-forward and world files into one call.
 */
#include "game/power/FastForward.h"
#include "game/power/UndoRedo.h"
#include "game/power/WorldFiles.h"
#include "game/register.h"

namespace pz::game {

void registerPowerComponents() {
  registerUndoRedo();
  registerFastForward();
  registerWorldFiles();
}

}  // namespace pz::game
