/*
 * Adds the progress components to the global registry under string names, and attaches by name the
 * methods SaveEditor, Refresh and Send to their kinds. Toast is added through its own
 * registerToast.
 */
#include "game/progress/register.h"

#include "engine/core/registry.h"
#include "game/progress/LeaderboardScreen.h"
#include "game/progress/SecretUnlocker.h"
#include "game/progress/Toast.h"
#include "game/progress/achManager.h"
#include "game/progress/achUI.h"
#include "game/progress/achUnlockUI.h"
#include "game/progress/ach_hour_unlock.h"
#include "game/progress/console.h"
#include "game/progress/lemManager.h"

namespace pz::game {

void registerProgressKinds() {
  auto& registry = ComponentRegistry::global();
  registry.add<achManager>("achManager");
  registry.add<lemManager>("lemManager").method("SaveEditor", &lemManager::SaveEditor);
  registry.add<achUnlockUI>("achUnlockUI");
  registerToast();
  registry.add<LeaderboardScreen>("LeaderboardScreen").method("Refresh", &LeaderboardScreen::Refresh);
  // the achievement triggers, the achievement screen's tiles and the developer console
  registry.add<achUI>("achUI");
  // registerAchievementTriggerComponents adds this kind too, along with achUI, SecretUnlocker and
  // console, so a changed name or method must be changed in both functions.
  registry.add<ach_hour_unlock>("ach_hour_unlock");
  registry.add<SecretUnlocker>("SecretUnlocker");
  registry.add<console>("console").method("Send", &console::Send);
}

}  // namespace pz::game
