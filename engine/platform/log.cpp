/*
 * Formats each message once and hands it to stderr, to every added file and to a bounded list in
 * memory. Added files stay open until the log is destroyed, which closes them.
 */
#include "engine/platform/log.h"

namespace pz {

Log::~Log() {
  for (std::FILE* f : files_) std::fclose(f);
}

void Log::write(Level level, std::string_view text) {
  std::string line = level == Level::Info ? "[info] " : "[error] ";
  line.append(text);
  // Wall-clock time, for reading the log only.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  if (echo_) std::fprintf(stderr, "[%.3f] %s\n", seconds, line.c_str());
  for (std::FILE* f : files_) {
    std::fprintf(f, "[%.3f] %s\n", seconds, line.c_str());
    // Flushed line by line, so what was logged survives if the process dies.
    std::fflush(f);
  }
  // The move empties line, so it has to follow the outputs above; the kept copy has no time stamp.
  recent_.push_back(std::move(line));
  if (recent_.size() > kRecentLimit) recent_.pop_front();
}

bool Log::addFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  std::FILE* f = std::fopen(file.c_str(), "w");
  if (!f) {
    // The failed file is not in files_, so this message goes to the outputs added earlier.
    error("cannot open log file " + file.string());
    return false;
  }
  files_.push_back(f);
  return true;
}

bool Log::addFileKeepingPrevious(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    std::filesystem::path previous = file;
    previous += ".1";
    // Replaces an older FILE.1, so one previous log is kept.
    std::filesystem::rename(file, previous, ec);
    if (ec) error("cannot keep the last log as " + previous.string() + ": " + ec.message());
  }
  return addFile(file);
}

bool Log::contains(std::string_view fragment) const {
  for (const std::string& l : recent_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace pz
