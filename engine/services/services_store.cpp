/*
 * Keeps a single profile row and the scores of the leaderboards in an SQLite file. Opening goes in
 * a fixed order: connect, check the pages, compare the schema version, create the tables. Only the
 * last step can turn ok_ true, and the later calls test it before they touch the database. When a
 * call fails, the connection's message is copied into error_, where the caller reads it.
 */
#include "engine/services/services_store.h"

#include <algorithm>

#include "engine/services/sqlite.h"

namespace pz {

namespace {

// Version of the tables below, kept in the file's user_version.
constexpr long long kSchemaVersion = 1;

// Running this on each open leaves existing rows alone, because the tables and the index are
// created only when missing. The index has the same order as the trim and top queries, so SQLite
// can walk a board best first without sorting it.
constexpr const char* kSchema = R"sql(
  BEGIN;
  CREATE TABLE IF NOT EXISTS profile (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    user TEXT NOT NULL,
    first_sign_in INTEGER NOT NULL,
    last_sign_in INTEGER NOT NULL,
    sign_ins INTEGER NOT NULL);
  CREATE TABLE IF NOT EXISTS scores (
    id INTEGER PRIMARY KEY,
    leaderboard TEXT NOT NULL,
    user TEXT NOT NULL,
    score INTEGER NOT NULL,
    reported_at INTEGER NOT NULL);
  CREATE INDEX IF NOT EXISTS scores_by_board ON scores (leaderboard, score DESC, id);
  PRAGMA user_version = 1;
  COMMIT;
)sql";

}  // namespace

ServicesStore::ServicesStore(const std::filesystem::path& file, int maxEntriesPerLeaderboard)
    : db_(std::make_unique<sql::Database>(file)), maxEntries_(std::max(1, maxEntriesPerLeaderboard)) {
  if (!db_->ok()) {
    error_ = db_->error();
    return;
  }
  // quick_check reads every page: a file that is not a database, or a torn one, fails here,
  // before anything is written to it.
  sql::Statement check = db_->prepare("PRAGMA quick_check");
  const bool row = check.step();
  // No row means the check itself could not run; a row other than "ok" describes the damage.
  if (!row || check.columnText(0) != "ok") {
    error_ = row ? "the file is damaged (" + check.columnText(0) + ")" : db_->error();
    return;
  }
  sql::Statement version = db_->prepare("PRAGMA user_version");
  // -1 marks a failed read. A new file reads 0 and goes on to get its tables.
  const long long found = version.step() ? version.columnInt(0) : -1;
  if (found < 0) {
    error_ = db_->error();
    return;
  }
  if (found > kSchemaVersion) {
    error_ = "the file was written by a newer version of the game";
    return;
  }
  ok_ = createSchema();
}

ServicesStore::~ServicesStore() = default;

bool ServicesStore::fail() {
  error_ = db_->error();
  return false;
}

bool ServicesStore::createSchema() {
  if (db_->exec(kSchema)) return true;
  // A script that stops partway can leave its transaction open on the connection.
  db_->exec("ROLLBACK");
  error_ = db_->error();
  return false;
}

bool ServicesStore::saveSignIn(const std::string& user, long long now) {
  if (!ok_) return false;
  // The table admits only id 1, so the second sign-in conflicts and updates: first_sign_in stays
  // and sign_ins goes from 1 to 2.
  sql::Statement upsert = db_->prepare(
      "INSERT INTO profile (id, user, first_sign_in, last_sign_in, sign_ins) VALUES (1, ?1, ?2, ?2, 1) "
      "ON CONFLICT (id) DO UPDATE SET user = excluded.user, last_sign_in = excluded.last_sign_in, "
      "sign_ins = sign_ins + 1");
  return upsert.bind(1, user).bind(2, now).run() || fail();
}

std::string ServicesStore::lastUser() {
  if (!ok_) return {};
  sql::Statement q = db_->prepare("SELECT user FROM profile WHERE id = 1");
  return q.step() ? q.columnText(0) : std::string();
}

bool ServicesStore::addScore(const std::string& leaderboard, const std::string& user, long long score, long long now) {
  if (!ok_) return false;
  // IMMEDIATE takes the write lock now, so waiting for another process happens before any change.
  if (!db_->exec("BEGIN IMMEDIATE")) return fail();
  sql::Statement insert =
      db_->prepare("INSERT INTO scores (leaderboard, user, score, reported_at) VALUES (?1, ?2, ?3, ?4)");
  // Ties favour the older id. With room for 3 and a board of 50, 40, 40, a new 40 sorts last and
  // is deleted again, yet the call succeeds.
  sql::Statement trim = db_->prepare(
      "DELETE FROM scores WHERE leaderboard = ?1 AND id NOT IN "
      "(SELECT id FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, id LIMIT ?2)");
  const bool done = insert.bind(1, leaderboard).bind(2, user).bind(3, score).bind(4, now).run() &&
                    trim.bind(1, leaderboard).bind(2, static_cast<long long>(maxEntries_)).run();
  if (done && db_->exec("COMMIT")) return true;
  // Copied before ROLLBACK, which could replace the message with its own.
  error_ = db_->error();
  db_->exec("ROLLBACK");
  return false;
}

std::vector<LeaderboardEntry> ServicesStore::top(const std::string& leaderboard, int count, bool& ok) {
  std::vector<LeaderboardEntry> entries;
  ok = ok_;
  if (!ok_ || count <= 0) return entries;
  sql::Statement q =
      db_->prepare("SELECT user, score FROM scores WHERE leaderboard = ?1 ORDER BY score DESC, id LIMIT ?2");
  q.bind(1, leaderboard).bind(2, static_cast<long long>(count));
  // Scores 90, 80, 80, 70 get ranks 1, 2, 2, 4.
  while (q.step()) {
    LeaderboardEntry e;
    e.user = q.columnText(0);
    e.score = q.columnInt(1);
    // Standard competition ranking: equal scores share a rank, the next rank skips ahead.
    e.rank = !entries.empty() && entries.back().score == e.score ? entries.back().rank
                                                                 : static_cast<int>(entries.size()) + 1;
    entries.push_back(std::move(e));
  }
  // step() also returns false on an error, so rows read until then are dropped rather than passed
  // off as the whole table.
  if (q.failed()) {
    ok = false;
    error_ = db_->error();
    entries.clear();
  }
  return entries;
}

}  // namespace pz
