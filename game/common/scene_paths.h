#pragma once
// Every scene the game loads, by path, and the choice of the first scene after start-up.

#include <string_view>

#include "engine/platform/device.h"

namespace pz::game::scenes {

inline constexpr std::string_view Menu = "Worlds/Menu";
inline constexpr std::string_view Tutorial = "Worlds/Tutorial";
inline constexpr std::string_view TutorialHandheld = "Worlds/Tutorial Andoid";  ///< every non-desktop device
inline constexpr std::string_view Default = "Worlds/Default";                   ///< the sandbox
inline constexpr std::string_view Controls = "Worlds/Controls";
inline constexpr std::string_view Settings = "Worlds/Settings";
inline constexpr std::string_view Achieve = "Worlds/Achieve";
inline constexpr std::string_view RagdollChamber = "Worlds/RagdollChamber";
inline constexpr std::string_view CustomItems = "Worlds/CustomItems";
inline constexpr std::string_view Points = "Worlds/Points";

/// The one scene-name test of the game: the main menu's active-scene name.
inline constexpr std::string_view MenuName = "Menu";

/// The preference that says the tutorial is done (1) or not (absent, or any other value).
inline constexpr std::string_view DoneTutorialKey = "doneTutorial";

/// "Worlds/Tutorial" on a desktop device, "Worlds/Tutorial Andoid" on any other.
constexpr std::string_view tutorialFor(DeviceType device) {
  return device == DeviceType::Desktop ? Tutorial : TutorialHandheld;
}

/// The first playable scene: the menu when doneTutorial is exactly 1, else the device's tutorial.
constexpr std::string_view firstScene(int doneTutorial, DeviceType device) {
  return doneTutorial == 1 ? Menu : tutorialFor(device);
}

}  // namespace pz::game::scenes
