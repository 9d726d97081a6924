/*
 * Runs the register functions of the tool, time, pause and label components one after another, so
 * a caller needs a single call. A further component of this group needs both its include and its
 * call added here.
 */
#include "game/boot/fpsModeWorker.h"
#include "game/register.h"
#include "game/sandbox/JointMarkers.h"
#include "game/sandbox/PaintColor.h"
#include "game/sandbox/PauseMenu.h"
#include "game/sandbox/StayOnMouse.h"
#include "game/sandbox/TimeIndicator.h"
#include "game/sandbox/TimeToggles.h"
#include "game/sandbox/ToolLabels.h"
#include "game/sandbox/ToolDropper.h"
#include "game/sandbox/ToolList.h"
#include "game/sandbox/newDrag.h"

namespace pz::game {

void registerToolComponents() {
  registerPaintColor();
  registerToolDropper();
  registerToolList();
  registerStayOnMouse();
  registerNewDrag();
  registerTimeToggles();
  registerTimeIndicator();
  registerPauseMenu();
  registerJointMarkers();
  registerToolLabels();
  registerFpsModeWorker();
}

}  // namespace pz::game
