/*
 * Writes a run's input events as script lines through one C file handle. The constructor opens it
 * and writes the header, add() appends a line per event, and finish() adds the quit line and
 * closes it. A null file_, after a failed open or after finish(), turns the other calls into
 * no-ops.
 */
#include "engine/input/input_recorder.h"

#include <string>

#include "engine/platform/log.h"

namespace pz {

InputRecorder::InputRecorder(const std::filesystem::path& file, std::uint64_t seed, std::optional<float> frameTime,
                             Log& log) {
  file_ = std::fopen(file.c_str(), "w");
  if (!file_) {
    log.error("cannot write the input recording " + file.string() + "; this run is not recorded");
    return;
  }
  std::fprintf(file_, "# plimzot input recording; replay: --script %s --seed %llu", file.c_str(),
               static_cast<unsigned long long>(seed));
  // Nine significant digits let a float read back as exactly the same value.
  if (frameTime) std::fprintf(file_, " --frame-time %.9g", static_cast<double>(*frameTime));
  std::fprintf(file_, "\n# seed: %llu\n", static_cast<unsigned long long>(seed));
  if (frameTime) std::fprintf(file_, "# frame time: %.9g\n", static_cast<double>(*frameTime));
  else std::fputs("# frame time: real (not fixed; a replay follows the input but not the timing)\n", file_);
  log.info("recording input to " + file.string());
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

void InputRecorder::add(const ScriptEvent& event) {
  if (!file_) return;
  const std::string line = formatScriptEvent(event);
  std::fprintf(file_, "%s\n", line.c_str());
}

void InputRecorder::flush() {
  if (file_) std::fflush(file_);
}

void InputRecorder::finish(long long lastFrame) {
  if (!file_) return;
  // Only the frame is set; ScriptEvent's other defaults must mean quit.
  ScriptEvent quit;
  quit.frame = lastFrame;
  add(quit);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace pz
