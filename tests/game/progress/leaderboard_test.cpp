// The leaderboard list of the points scene: one row per entry, best first.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/game_services.h"
#include "engine/ui/text.h"
#include "game/progress/LeaderboardScreen.h"
#include "tests/support/boot_helpers.h"

namespace pz::test {
namespace {

using game::LeaderboardScreen;

// Reports scores to the game services, opens the points scene and compares the list it shows as
// plain strings. Rows marked for removal are left out here, because a refresh may keep the old
// ones in place until a frame has passed. The messages for an empty board and for missing services
// are rows too, so those tests expect a single line.
std::vector<std::string> rowTexts(Engine& e) {
  std::vector<std::string> out;
  GameObject* rows = e.scene().find("Canvas/Leaderboard/Rows");
  EXPECT_NE(rows, nullptr);
  if (!rows) return out;
  for (GameObject* row : rows->transform().children())
    if (!row->pendingRemoval()) out.push_back(row->getComponent<Text>()->text);
  return out;
}

TEST(Leaderboard, ShowsTheBestScoresBestFirst) {
  TestEngine t;
  boot(t);
  t.frames(2);  // signed in
  GameServices* services = t->get<GameServices>();
  ASSERT_TRUE(services->isAuthenticated());
  const std::string user = services->localUserName();
  // Reported out of order, so the sequence 1200, 300, 50 below can only come from sorting.
  for (long long score : {300, 1200, 50}) services->reportScore(score, "points", [](bool) {});
  t.frames(2);
  t.loadScene("Worlds/Points");
  t.frames(1);
  EXPECT_EQ(rowTexts(t.engine()), (std::vector<std::string>{LeaderboardScreen::rowText(1, user, 1200),
                                                            LeaderboardScreen::rowText(2, user, 300),
                                                            LeaderboardScreen::rowText(3, user, 50)}));
  // Refresh replaces the rows rather than adding to them.
  t->scene().find("Canvas/Leaderboard")->getComponent<LeaderboardScreen>()->Refresh();
  t.frames(1);
  EXPECT_EQ(rowTexts(t.engine()).size(), 3u);
}

TEST(Leaderboard, AnEmptyBoardSaysSo) {
  TestEngine t;
  boot(t);
  t.loadScene("Worlds/Points");
  t.frames(1);
  EXPECT_EQ(rowTexts(t.engine()), (std::vector<std::string>{"No scores yet"}));
}

TEST(Leaderboard, WithoutGameServicesItSaysTheBoardIsUnavailable) {
  // With installSystems off and no boot() there are no game services, and the screen must log that
  // exactly once.
  TestEngine t({.installSystems = false});
  t.loadScene("Worlds/Points");
  t.frames(1);
  EXPECT_EQ(rowTexts(t.engine()), (std::vector<std::string>{"Leaderboard unavailable"}));
  EXPECT_EQ(countLines(t.engine(), "[error] no game services"), 1);
}

}  // namespace
}  // namespace pz::test
