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

/// The figures of a run's log (its --stats lines), quoted beside a soak's verdict.
struct Summary {
  long long frames = 0;       ///< the last frame the stats cover
  double medianMs = 0;        ///< median of the stretches' mean frame times
  double worstStretchMs = 0;  ///< the slowest stretch's mean frame time
  long long worstFirst = 0, worstLast = 0;
  double worstFrameMs = 0;  ///< the slowest single frame
  long long startRssKb = 0, endRssKb = 0, peakRssKb = 0;
  long long peakObjects = 0;
};

/// Nothing when the log has no stats lines.
std::optional<Summary> summarize(const std::vector<std::string>& logLines);
/// One line: "216000 frames: median 0.02 ms a frame, worst stretch ...".
std::string describe(const Summary& s);

}  // namespace pz::soak
