#pragma once
// The engine log: "[info] ..." and "[error] ..." lines to stderr and to log files. Never shown to
// the player. Recent lines are kept in memory so tests can assert on them. On stderr and in the
// files each line starts with the seconds since the log was made ("[12.345] [info] ...").

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pz {

class Log {
 public:
  enum class Level { Info, Error };
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void info(std::string_view text) { write(Level::Info, text); }
  void error(std::string_view text) { write(Level::Error, text); }
  void write(Level level, std::string_view text);

  /// Also writes to this file, which starts empty; false with an error line when it can't.
  bool addFile(const std::filesystem::path& file);
  /// addFile for the run's own log: the last run's file is kept beside it as FILE.1 first.
  bool addFileKeepingPrevious(const std::filesystem::path& file);
  void setEchoToStderr(bool on) { echo_ = on; }

  /// The last lines written, oldest first, each with its "[info] " or "[error] " prefix.
  const std::deque<std::string>& recent() const { return recent_; }
  bool contains(std::string_view fragment) const;
  void clearRecent() { recent_.clear(); }

 private:
  static constexpr std::size_t kRecentLimit = 4096;
  std::vector<std::FILE*> files_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  std::deque<std::string> recent_;
  bool echo_ = true;
};

}  // namespace pz
