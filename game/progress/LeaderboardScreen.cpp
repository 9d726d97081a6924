/*
 * Fills a list object with score rows. A refresh destroys the previous rows, asks the game
 * services for the top entries and passes each one's formatted text to addRow. Without services or
 * entries, a single message row takes their place.
 */
#include "game/progress/LeaderboardScreen.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/game_services.h"
#include "engine/ui/text.h"

namespace pz::game {

std::string LeaderboardScreen::rowText(int rank, const std::string& user, long long score) {
  return "<color=#ffd34d>#" + std::to_string(rank) + "</color>  " + user + "  <color=#9fe870>" + std::to_string(score) +
         "</color>";
}

void LeaderboardScreen::Refresh() {
  for (Ref<GameObject>& row : rows_)
    if (row) engine().scene().destroy(*row);
  // Must be emptied before new rows are added, since addRow numbers them from the size of rows_.
  rows_.clear();
  // Tested after the clearing, so a missing reference leaves no old rows behind.
  if (!list || !rowTemplate) {
    authoringFault("needs a list and a row template");
    return;
  }
  GameServices* services = engine().get<GameServices>();
  if (!services) {
    engine().log().error("no game services: the leaderboard " + leaderboardId + " cannot be shown");
    addRow(unavailableText);
    return;
  }
  const std::vector<LeaderboardEntry> entries = services->topScores(leaderboardId, count);
  for (const LeaderboardEntry& e : entries) addRow(rowText(e.rank, e.user, e.score));
  if (entries.empty()) addRow(emptyText);
}

void LeaderboardScreen::addRow(const std::string& text) {
  GameObject& row = engine().scene().spawn(*rowTemplate, *list);
  // The row is not in rows_ yet, hence the plus one: the first is "Row 1".
  row.setName("Row " + std::to_string(rows_.size() + 1));
  row.setActive(true);
  if (Text* label = row.getComponentInChildren<Text>()) label->setText(text);
  else authoringFault("the row template " + rowTemplate->name() + " has no Text");
  rows_.emplace_back(&row);
}

}  // namespace pz::game
