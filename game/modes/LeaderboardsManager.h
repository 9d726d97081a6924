#pragma once
// LeaderboardsManager: the game's leaderboard identifier, a configuration string of the
// game-services account.

namespace pz::game {

class LeaderboardsManager {
 public:
  /// The one leaderboard of the points mode (the progress screen shows the same board).
  static constexpr const char* leaderboard_plimzot = "points";
};

}  // namespace pz::game
