#pragma once
// The soak: random input over every scene the menu reaches, and the judgement of the run's log.
// scripts/soak runs the game on the script made here and fails when judge() finds a fault.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pz::soak {

/// What the soak clicks, read from the content's scenes and templates.
struct Plan {
  std::vector<std::string> menuButtons;  ///< the menu's buttons that open a scene (Exit left out)
  std::vector<std::string> wayBack;      ///< buttons that lead back to the menu, in any scene
  std::vector<std::string> widgets;      ///< every other button, toggle, slider and field
};

/// Reads scenes/Worlds/*.json and templates/*.json of the content folder; nothing (error says
/// why) when the menu cannot be read.
std::optional<Plan> readPlan(const std::filesystem::path& content, std::string& error);

/// An input script of frames frames: phases of phaseFrames frames, each going back to the menu,
/// opening the next of its scenes and then playing random mouse, key, click and text input.
/// The same seed gives the same script.
std::string makeScript(const Plan& plan, std::uint64_t seed, long long frames, long long phaseFrames = 6000);

/// A fault the log of a soak run shows.
struct Finding {
  std::string what;
};

/// Reads the game's log (with --stats lines): non-finite numbers, a stretch of frames far slower
/// than the run's median, memory that keeps growing, a run that never reached its quit path.
std::vector<Finding> judge(const std::vector<std::string>& logLines);

}  // namespace pz::soak
