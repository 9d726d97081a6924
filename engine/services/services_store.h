#pragma once
// ServicesStore: the local game services' SQLite file: the signed-in user's profile and every
// leaderboard's scores. Each call reports failure by its result and error(); nothing here logs.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/game_services.h"

namespace pz {

namespace sql {
class Database;
}

class ServicesStore {
 public:
  /// Entries kept per leaderboard; lower scores beyond this are dropped as new ones come in.
  static constexpr int kMaxEntriesPerLeaderboard = 1000;

  /// Opens the file (creating it and its tables when missing) and checks that it is sound. A file
  /// that is not a database, or a damaged one, is left exactly as it is: ok() is false.
  explicit ServicesStore(const std::filesystem::path& file, int maxEntriesPerLeaderboard = kMaxEntriesPerLeaderboard);
  ~ServicesStore();
  ServicesStore(const ServicesStore&) = delete;
  ServicesStore& operator=(const ServicesStore&) = delete;

  bool ok() const { return ok_; }
  /// Why the last call (or opening) failed.
  const std::string& error() const { return error_; }

  /// Records a sign-in of user (now, in seconds since 1970).
  bool saveSignIn(const std::string& user, long long now);
  /// The user of the last sign-in; empty when there was none or on an error.
  std::string lastUser();

  /// Adds one score to a leaderboard and drops the entries beyond the best maxEntriesPerLeaderboard.
  bool addScore(const std::string& leaderboard, const std::string& user, long long score, long long now);
  /// The best count entries, best first; equal scores share a rank and keep the order they came in.
  /// ok is false on an error.
  std::vector<LeaderboardEntry> top(const std::string& leaderboard, int count, bool& ok);

 private:
  bool createSchema();
  bool fail();

  std::unique_ptr<sql::Database> db_;
  int maxEntries_;
  bool ok_ = false;
  std::string error_;
};

}  // namespace pz
