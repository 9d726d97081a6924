#pragma once
// What kind of device the game runs on, and the folders it reads and writes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pz {

enum class DeviceType { Unknown, Handheld, Console, Desktop };

/// Detected from the platform: desktop on desktop systems, handheld on phone and tablet systems.
DeviceType detectDeviceType();
std::optional<DeviceType> parseDeviceType(std::string_view text);  ///< "desktop", "handheld", ...
const char* deviceTypeName(DeviceType t);

/// $XDG_DATA_HOME/plimzot, or ~/.local/share/plimzot.
std::filesystem::path defaultPersistentDataPath();
/// The Plimzot_Data folder beside the running executable (or $PLIMZOT_DATA when set).
std::filesystem::path defaultDataPath();

}  // namespace pz
