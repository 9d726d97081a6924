#include "game/power/FastForward.h"
#include "game/power/UndoRedo.h"
#include "game/register.h"

namespace pz::game {

void registerPowerComponents() {
  registerUndoRedo();
  registerFastForward();
}

}  // namespace pz::game
