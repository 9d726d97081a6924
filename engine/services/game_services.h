#pragma once
// GameServices: the game's social platform: sign-in of the local user and leaderboards. The game
// talks only to this interface (engine.get<GameServices>()); the built-in LocalGameServices
// (engine/services) keeps everything on this machine, and a network service can stand behind the
// same calls later.
//
// Every completion arrives on the main thread in a later frame than the call that asked for it,
// never inside the call, so callers may start an operation and finish their own work first.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/system.h"

namespace pz {

/// One row of a leaderboard.
struct LeaderboardEntry {
  int rank = 0;      ///< 1 for the best score
  std::string user;  ///< who reported it
  long long score = 0;
};

class GameServices : public System {
 public:
  /// Completion of an operation: true on success.
  using Completion = std::function<void(bool success)>;

  /// Information lines for every operation in the engine log (errors are always written).
  virtual void setDebugLogging(bool on) = 0;
  /// Makes this the game's social platform. Operations before it complete with false.
  virtual void activate() = 0;
  virtual bool isActive() const = 0;

  /// Signs in the local user; done(success) comes in a later frame. isAuthenticated() turns true
  /// when the successful completion is delivered.
  virtual void authenticate(Completion done) = 0;
  virtual bool isAuthenticated() const = 0;
  /// The signed-in user's name; empty before sign-in.
  virtual std::string localUserName() const = 0;

  /// Reports score to the leaderboard leaderboardId; done(success) comes in a later frame. Before
  /// sign-in it completes with false.
  virtual void reportScore(long long score, const std::string& leaderboardId, Completion done) = 0;
  /// The best count entries of a leaderboard, best first; empty when there are none or the store
  /// cannot be read.
  virtual std::vector<LeaderboardEntry> topScores(const std::string& leaderboardId, int count) = 0;
  /// Shows the leaderboard screen of leaderboardId (the local service writes the table to the log).
  virtual void showLeaderboard(const std::string& leaderboardId) = 0;
};

}  // namespace pz
