#pragma once
// LeaderboardScreen: a small list of a leaderboard's best scores. On start (and on Refresh) it asks
// the game services for the top entries and shows one row per entry, best first, each a copy of
// rowTemplate (an object with a Text) placed under list (usually a VerticalLayoutGroup).

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace pz::game {

class LeaderboardScreen : public ComponentOf<LeaderboardScreen> {
 public:
  std::string leaderboardId = "points";                     ///< the leaderboard to show (configuration)
  int count = 10;                                           ///< rows at most
  Ref<GameObject> list;                                     ///< parent of the rows
  Ref<GameObject> rowTemplate;                              ///< copied once per row; may be an inactive child
  std::string emptyText = "No scores yet";                  ///< the one row shown when the board is empty
  std::string unavailableText = "Leaderboard unavailable";  ///< shown without game services

  void start() override { Refresh(); }
  /// Replaces the rows with the board's current best count entries.
  void Refresh();
  /// The text of one row: "#1  alice  1200".
  static std::string rowText(int rank, const std::string& user, long long score);

  void fields(Fields& f) override {
    f("leaderboardId", leaderboardId)("count", count)("list", list)("rowTemplate", rowTemplate)("emptyText", emptyText)(
        "unavailableText", unavailableText);
  }

 private:
  void addRow(const std::string& text);
  std::vector<Ref<GameObject>> rows_;
};

}  // namespace pz::game
