/*
 * Tells what kind of device the program was built for and where its folders lie. The device type
 * is fixed at compile time; the folders are worked out on each call, from environment variables
 * first and fallbacks after.
 */
#include "engine/platform/device.h"

#include <unistd.h>

#include <cstdlib>

namespace pz {

DeviceType detectDeviceType() {
#if defined(__ANDROID__) || defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
  // Android also defines __linux__, so this branch must come before the desktop one.
  return DeviceType::Handheld;
#elif defined(__linux__) || defined(_WIN32) || defined(__APPLE__)
  return DeviceType::Desktop;
#else
  return DeviceType::Unknown;
#endif
}

// Matches exactly, case included, the words deviceTypeName writes.
std::optional<DeviceType> parseDeviceType(std::string_view text) {
  if (text == "desktop") return DeviceType::Desktop;
  if (text == "handheld") return DeviceType::Handheld;
  if (text == "console") return DeviceType::Console;
  if (text == "unknown") return DeviceType::Unknown;
  return std::nullopt;
}

const char* deviceTypeName(DeviceType t) {
  switch (t) {
    case DeviceType::Desktop: return "desktop";
    case DeviceType::Handheld: return "handheld";
    case DeviceType::Console: return "console";
    default: return "unknown";
  }
}

std::filesystem::path defaultPersistentDataPath() {
  // A variable that is set but empty counts as unset.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "plimzot";
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / ".local/share/plimzot";
}

std::filesystem::path defaultDataPath() {
  if (const char* env = std::getenv("PLIMZOT_DATA"); env && *env) return env;
  std::error_code ec;
  // The error_code forms report failure without throwing; without this link the search ends at the
  // working directory.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // An installed game: the data folder at the path compiled in, relative to the binary.
    auto installed = (exe.parent_path() / PZ_DATA_FROM_BINARY).lexically_normal();
    if (std::filesystem::is_directory(installed, ec)) return installed;
    // The build tree: the data folder beside the game, or above the test and bench programs.
    for (auto dir = exe.parent_path(); !dir.empty(); dir = dir.parent_path()) {
      if (std::filesystem::is_directory(dir / "Plimzot_Data", ec)) return dir / "Plimzot_Data";
      // The parent of the root is the root itself, so the loop would never end without this.
      if (dir == dir.root_path()) break;
    }
  }
  // Returned without checking that the folder exists.
  return std::filesystem::current_path(ec) / "Plimzot_Data";
}

}  // namespace pz
