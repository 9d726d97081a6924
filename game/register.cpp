/*
 * Calls the register function of each component family in turn. A family whose call is left out
 * here does not get its kinds registered by registerComponents.
 */
#include "game/register.h"

#include "game/boot/register.h"
#include "game/progress/register.h"

namespace pz::game {

void registerComponents() {
  registerBootComponents();
  registerExplosivesComponents();
  registerEditorComponents();
  registerProgressComponents();
  registerSandboxComponents();
  registerHelperComponents();
  registerPlayerComponents();
  registerItemComponents();
  registerToolComponents();
  registerAchievementTriggerComponents();
  registerModeComponents();
  registerFirearmComponents();
  registerPowerComponents();
}

}  // namespace pz::game
