#pragma once
// Thin RAII wrappers over SQLite: a connection and prepared statements. Values always go in through
// bound parameters; SQL text is only ever a fixed string in the code.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace pz::sql {

class Statement;

/// One open database file.
class Database {
 public:
  /// Opens (creating when missing) the file; check ok() and error().
  explicit Database(const std::filesystem::path& file);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  bool ok() const { return db_ != nullptr; }
  /// Why the last call failed.
  const std::string& error() const { return error_; }

  /// Runs fixed SQL with no parameters (schema, pragmas, transactions); false with error() set.
  bool exec(const char* sql);
  /// A prepared statement; check its ok().
  Statement prepare(const char* sql);

 private:
  friend class Statement;
  void fail(std::string_view what);
  sqlite3* db_ = nullptr;
  std::string error_;
};

/// A prepared statement, reset for reuse after each run.
class Statement {
 public:
  Statement(Statement&&) noexcept;
  Statement& operator=(Statement&&) = delete;
  Statement(const Statement&) = delete;
  ~Statement();

  bool ok() const { return stmt_ != nullptr; }
  /// Parameters are numbered from 1, as ?1, ?2 in the SQL.
  Statement& bind(int index, long long value);
  Statement& bind(int index, std::string_view text);

  /// Steps once: true while a row is ready (read it with the column calls), false at the end or on
  /// an error (then failed() is true and the database's error() says why).
  bool step();
  /// Runs a statement that returns no rows; false on an error.
  bool run();
  bool failed() const { return failed_; }

  long long columnInt(int column) const;
  std::string columnText(int column) const;

 private:
  friend class Database;
  Statement(Database& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
  Database* db_;
  sqlite3_stmt* stmt_ = nullptr;
  bool failed_ = false;
};

}  // namespace pz::sql
