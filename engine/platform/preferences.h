#pragma once
// The preference store: integers by key ("doneTutorial", "secretUnlocked"), kept in a small JSON
// file in the persistent folder and written atomically on every change.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace pz {

class Log;

class Preferences {
 public:
  /// Reads the file; a missing file is empty, a corrupt one is reported and read as empty.
  Preferences(std::filesystem::path file, Log& log);

  int getInt(std::string_view key, int fallback = 0) const;
  bool hasKey(std::string_view key) const;
  /// Stores the value and writes the file; a failed write keeps the old file and logs an error.
  void setInt(std::string_view key, int value);
  void deleteKey(std::string_view key);
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  void save();
  std::filesystem::path file_;
  Log& log_;
  std::map<std::string, int, std::less<>> values_;
};

}  // namespace pz
