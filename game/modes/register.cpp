/*
 * Gathers the three per-class registration functions of this folder into one call.
 */
#include "game/modes/register.h"

#include "game/modes/PointReader.h"
#include "game/modes/PointSender.h"
#include "game/modes/TutorialText.h"

namespace pz::game {

void registerModeKinds() {
  registerPointReader();
  registerPointSender();
  registerTutorialText();
}

}  // namespace pz::game
