/*
 * Gathers the registration of the sandbox's component kinds into one call and connects two of them
 * to shared hooks.
 */
#include "game/sandbox/register.h"

#include "game/common/joint_marks.h"
#include "game/common/overlays.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/JointMarkers.h"
#include "game/sandbox/PaintColor.h"
#include "game/sandbox/PauseMenu.h"
#include "game/sandbox/StayOnMouse.h"
#include "game/sandbox/TimeIndicator.h"
#include "game/sandbox/TimeToggles.h"
#include "game/sandbox/ToolBar.h"
#include "game/sandbox/ToolDropper.h"
#include "game/sandbox/ToolLabels.h"
#include "game/sandbox/ToolList.h"
#include "game/sandbox/newDrag.h"

namespace pz::game {

void registerSandboxKinds() {
  registerDragDetect();
  registerToolBar();
  registerPaintColor();
  registerToolDropper();
  registerToolList();
  registerStayOnMouse();
  registerNewDrag();
  registerTimeToggles();
  registerTimeIndicator();
  registerPauseMenu();
  // Passes a function instantiated for PauseMenu, so the receiver gets a plain pointer and needs
  // no knowledge of the type.
  addWorldPanel(&firstPanelOpen<PauseMenu>);
  registerJointMarkers();
  // The marking and the query functions are handed over as a pair, both from JointMarkers.
  setJointMarker(&JointMarkers::markJoint, &JointMarkers::isMarked);
  registerToolLabels();
}

}  // namespace pz::game
