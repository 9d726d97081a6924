/*
 * Ties SQLite handles to C++ lifetimes and turns error codes into state that callers can test. A
 * Statement reports its failures through the Database that prepared it, so that Database must
 * outlive it. A failed prepare or bind makes the later step() or run() fail too, which lets
 * callers chain binds and check once at the end.
 */
#include "engine/services/sqlite.h"

#include <sqlite3.h>

#include <utility>

namespace pz::sql {

namespace {
// Another copy of the game holding the file waits this long before an operation gives up.
constexpr int kBusyTimeoutMs = 2000;
}  // namespace

Database::Database(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and has to be closed.
    // db_ stays null, so ok() is false.
    error_ = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return;
  }
  db_ = db;
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
}

// SQLite refuses to close a connection that still has unfinalized statements; closing null does
// nothing.
Database::~Database() { sqlite3_close(db_); }

void Database::fail(std::string_view what) {
  error_ = std::string(what);
  if (db_) error_ += std::string(": ") + sqlite3_errmsg(db_);
}

bool Database::exec(const char* sql) {
  if (!db_) return false;
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error_ = message ? message : sqlite3_errmsg(db_);
  sqlite3_free(message);
  return false;
}

Statement Database::prepare(const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  if (db_ && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
    fail("cannot prepare a statement");
    sqlite3_finalize(stmt);
    stmt = nullptr;
  }
  return Statement(*this, stmt);
}

// The source gives up its handle, so only one destructor finalizes it.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), stmt_(std::exchange(other.stmt_, nullptr)), failed_(other.failed_) {}

Statement::~Statement() { sqlite3_finalize(stmt_); }

Statement& Statement::bind(int index, long long value) {
  if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) {
    failed_ = true;
    db_->fail("cannot bind a value");
  }
  return *this;
}

// SQLITE_TRANSIENT makes SQLite copy the text during the call, so a temporary may be passed.
Statement& Statement::bind(int index, std::string_view text) {
  if (stmt_ &&
      sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    failed_ = true;
    db_->fail("cannot bind a value");
  }
  return *this;
}

bool Statement::step() {
  // Running after a failed bind would treat the missing parameter as NULL.
  if (!stmt_ || failed_) {
    failed_ = true;
    return false;
  }
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    failed_ = true;
    db_->fail("a statement failed");
  }
  // Reached at the end and after an error. The reset allows another run and keeps the bound
  // values.
  sqlite3_reset(stmt_);
  return false;
}

bool Statement::run() {
  while (step()) {}
  return !failed_;
}

long long Statement::columnInt(int column) const { return stmt_ ? sqlite3_column_int64(stmt_, column) : 0; }

std::string Statement::columnText(int column) const {
  if (!stmt_) return {};
  // The byte count is asked for after the conversion to text, which can change it. SQL NULL
  // becomes an empty string.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

}  // namespace pz::sql
