// The achievement triggers, the achievement screen's tiles and the developer console.
#include "engine/core/registry.h"
#include "game/progress/SecretUnlocker.h"
#include "game/progress/achUI.h"
#include "game/progress/ach_hour_unlock.h"
#include "game/progress/console.h"
#include "game/register.h"

namespace pz::game {

void registerAchievementTriggerComponents() {
  auto& registry = ComponentRegistry::global();
  registry.add<achUI>("achUI");
  registry.add<ach_hour_unlock>("ach_hour_unlock");
  registry.add<SecretUnlocker>("SecretUnlocker");
  registry.add<console>("console").method("Send", &console::Send);
}

}  // namespace pz::game
