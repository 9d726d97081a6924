#pragma once
// InputRecorder: writes the input of a run as it happens, in the --script format, so that
// `--script FILE` with the same seed and frame time replays the run exactly. The header comment
// names the seed and frame time; every line is one event of the frame it joined, written in the
// order Input applied them; the last line quits at the run's last frame.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "engine/core/command_line.h"

namespace pz {

class Log;

class InputRecorder {
 public:
  /// Opens (replaces) the file and writes the header; a file that cannot be written is one error
  /// line and a recorder that drops everything.
  InputRecorder(const std::filesystem::path& file, std::uint64_t seed, std::optional<float> frameTime, Log& log);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  bool ok() const { return file_ != nullptr; }
  void add(const ScriptEvent& event);
  /// Puts the lines so far on disk, so a run that crashes still leaves its recording.
  void flush();
  /// Writes the quit line for the run's last frame and closes the file (idempotent).
  void finish(long long lastFrame);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace pz
