/*
 * Fills the global component registry with sandbox kinds, some through their own register
 * functions and three directly, each under the name by which the registry can find it.
 */
#include "engine/core/registry.h"
#include "game/behaviours/CollarAttach.h"
#include "game/behaviours/color.h"
#include "game/items/ItemManager.h"
#include "game/items/PredictingButtonID.h"
#include "game/register.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/ToolBar.h"

namespace pz::game {

void registerSandboxComponents() {
  registerDragDetect();
  registerToolBar();
  registerItemManager();
  registerPredictingButtonID();
  auto& reg = ComponentRegistry::global();
  reg.add<color>("color");
  reg.add<CollarAttach>("CollarAttach");
  reg.add<attachToParent>("attachToParent");
}

}  // namespace pz::game
