// libFuzzer target for the preferences reader: any file content loads (a corrupt file reads as
// empty, with an error line) and never crashes.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/platform/log.h"
#include "engine/platform/preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("plimzot-fuzz-prefs-" + std::to_string(::getpid()) + ".json");
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  static pz::Log log;
  log.setEchoToStderr(false);
  log.clearRecent();
  pz::Preferences prefs(file, log);
  for (const char* key : {"doneTutorial", "secretUnlocked", "", "x"}) {
    if (prefs.hasKey(key)) (void)prefs.getInt(key);
  }
  return 0;
}
