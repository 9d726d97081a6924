/*
 * Runs the registration functions of the folders one after another in a fixed order, from common
 * to boot; a new folder with component kinds needs its own call added at its place in that order.
 */
#include "game/register.h"

#include "game/behaviours/register.h"
#include "game/boot/register.h"
#include "game/common/register.h"
#include "game/editor/register.h"
#include "game/items/register.h"
#include "game/modes/register.h"
#include "game/players/register.h"
#include "game/power/register.h"
#include "game/progress/register.h"
#include "game/sandbox/register.h"

namespace pz::game {

void registerComponents() {
  registerCommonKinds();
  registerProgressKinds();
  registerItemKinds();
  registerBehaviourKinds();
  registerPowerKinds();
  registerEditorKinds();
  registerSandboxKinds();
  registerModeKinds();
  registerPlayerKinds();
  registerBootKinds();
}

}  // namespace pz::game
