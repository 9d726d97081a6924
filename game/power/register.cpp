/*
 * Registers the kinds of the power features, makes UndoRedo the keeper of WorldChanges and counts
 * the open world list among the world panels.
 */
#include "game/power/register.h"

#include "game/common/overlays.h"
#include "game/common/world_changes.h"
#include "game/power/FastForward.h"
#include "game/power/UndoRedo.h"
#include "game/power/WorldFiles.h"

namespace pz::game {

void registerPowerKinds() {
  registerUndoRedo();
  WorldChanges::setKeeper([](Engine& engine) -> WorldChanges* { return UndoRedo::of(engine); });
  registerFastForward();
  registerWorldFiles();
  addWorldPanel(&WorldFiles::listOpen);
}

}  // namespace pz::game
