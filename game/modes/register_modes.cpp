/*
 * Registers the three mode components by calling each one's own register function in turn.
 */
#include "game/modes/PointReader.h"
#include "game/modes/PointSender.h"
#include "game/modes/TutorialText.h"
#include "game/register.h"

namespace pz::game {

void registerModeComponents() {
  registerPointReader();
  registerPointSender();
  registerTutorialText();
}

}  // namespace pz::game
