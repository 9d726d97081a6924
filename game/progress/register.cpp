/*
 * Adds the progress components to the global registry under the names given here. Toast goes
 * through its own register function, and LeaderboardScreen also offers Refresh by name.
 */
#include "game/progress/register.h"

#include "engine/core/registry.h"
#include "game/progress/LeaderboardScreen.h"
#include "game/progress/achManager.h"
#include "game/progress/achUnlockUI.h"
#include "game/progress/Toast.h"

namespace pz::game {

void registerProgressComponents() {
  auto& registry = ComponentRegistry::global();
  registry.add<achManager>("achManager");
  registry.add<achUnlockUI>("achUnlockUI");
  registerToast();
  registry.add<LeaderboardScreen>("LeaderboardScreen").method("Refresh", &LeaderboardScreen::Refresh);
}

}  // namespace pz::game
