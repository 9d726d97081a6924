#pragma once
// FrameProfile: where each frame's time goes. The engine times every phase of its frame; a
// subsystem adds its own sections (the physics step and Box2D's own profile). Times are in
// milliseconds; totals run from the last reset, so a benchmark resets before its timed frames.

#include <array>
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pz {

enum class FramePhase {
  Load,
  Input,
  FixedSteps,
  Starts,
  Updates,
  Routines,
  Animate,
  LateUpdates,
  Draw,
  Removals,
  Count
};

class FrameProfile {
 public:
  static constexpr std::size_t kPhases = static_cast<std::size_t>(FramePhase::Count);
  static const char* phaseName(FramePhase p);

  struct Entry {
    std::string name;
    double total = 0;  ///< ms since the last reset
    double peak = 0;   ///< the dearest single frame since the last reset, ms
    double frame = 0;  ///< this frame so far, ms
  };

  /// A section a subsystem fills (for example "physics.step"); returns its number for add().
  std::size_t section(std::string_view name);
  void add(std::size_t section, double ms) { sections_[section].frame += ms; }
  void addPhase(FramePhase p, double ms) { phases_[static_cast<std::size_t>(p)].frame += ms; }

  /// Closes the frame: its times join the totals and peaks.
  void endFrame();
  void reset();

  long long frames() const { return frames_; }  ///< frames since the last reset
  const Entry& phase(FramePhase p) const { return phases_[static_cast<std::size_t>(p)]; }
  const std::vector<Entry>& sections() const { return sections_; }
  /// Mean ms a frame of a phase or section by name ("Draw", "physics.step"); 0 when unknown.
  double meanMs(std::string_view name) const;
  /// The per-phase table printed by --profile.
  std::string summary() const;

 private:
  std::array<Entry, kPhases> phases_ = initialPhases();
  std::vector<Entry> sections_;
  long long frames_ = 0;
  static std::array<Entry, kPhases> initialPhases();
};

/// Laps of the steady clock, for timing one phase after another.
class ProfileTimer {
 public:
  using Clock = std::chrono::steady_clock;
  ProfileTimer() : start_(Clock::now()) {}
  /// Milliseconds since the start or the last lap, and starts the next lap.
  double lap() {
    const auto now = Clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - start_).count();
    start_ = now;
    return ms;
  }

 private:
  Clock::time_point start_;
};

}  // namespace pz
