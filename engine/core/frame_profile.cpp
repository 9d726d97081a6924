/*
 * Collects milliseconds for a fixed set of phases and a growing list of named sections. Time added
 * during a frame waits in each entry's frame field until endFrame folds it into the total and peak
 * and counts the frame. Means divide the total by that count, so time added since the last
 * endFrame does not show in meanMs or summary.
 */
#include "engine/core/frame_profile.h"

#include <algorithm>
#include <cstdio>

namespace pz {

const char* FrameProfile::phaseName(FramePhase p) {
  // The enum value is the index, so this list must keep the order of FramePhase.
  static constexpr const char* names[kPhases] = {"Load",     "Input",   "FixedSteps",  "Starts", "Updates",
                                                 "Routines", "Animate", "LateUpdates", "Draw",   "Removals"};
  return names[static_cast<std::size_t>(p)];
}

std::array<FrameProfile::Entry, FrameProfile::kPhases> FrameProfile::initialPhases() {
  std::array<Entry, kPhases> out;
  for (std::size_t i = 0; i < kPhases; ++i) out[i].name = phaseName(static_cast<FramePhase>(i));
  return out;
}

// Sections are only appended and reset keeps them, so a returned number stays valid for add().
std::size_t FrameProfile::section(std::string_view name) {
  for (std::size_t i = 0; i < sections_.size(); ++i)
    if (sections_[i].name == name) return i;
  sections_.push_back({std::string(name)});
  return sections_.size() - 1;
}

// Frames of 2 and 4 ms give a total of 6, a peak of 4 and a mean of 3.
void FrameProfile::endFrame() {
  auto close = [](Entry& e) {
    e.total += e.frame;
    e.peak = std::max(e.peak, e.frame);
    e.frame = 0;
  };
  for (Entry& e : phases_) close(e);
  for (Entry& e : sections_) close(e);
  ++frames_;
}

void FrameProfile::reset() {
  for (Entry& e : phases_) e.total = e.peak = e.frame = 0;
  for (Entry& e : sections_) e.total = e.peak = e.frame = 0;
  frames_ = 0;
}

double FrameProfile::meanMs(std::string_view name) const {
  if (frames_ == 0) return 0;
  for (const Entry& e : phases_)
    if (e.name == name) return e.total / static_cast<double>(frames_);
  for (const Entry& e : sections_)
    if (e.name == name) return e.total / static_cast<double>(frames_);
  return 0;
}

std::string FrameProfile::summary() const {
  std::string out = "frame profile over " + std::to_string(frames_) + " frames (ms a frame)\n";
  char line[128];
  std::snprintf(line, sizeof line, "  %-22s %10s %10s\n", "phase", "mean", "peak");
  out += line;
  // Before the first closed frame, dividing by 1 avoids 0/0.
  const double n = frames_ > 0 ? static_cast<double>(frames_) : 1;
  double sum = 0;
  for (const Entry& e : phases_) {
    // Only phases add up to the whole-frame line; sections are listed without joining it.
    sum += e.total;
    std::snprintf(line, sizeof line, "  %-22s %10.3f %10.3f\n", e.name.c_str(), e.total / n, e.peak);
    out += line;
  }
  std::snprintf(line, sizeof line, "  %-22s %10.3f\n", "whole frame", sum / n);
  out += line;
  for (const Entry& e : sections_) {
    std::snprintf(line, sizeof line, "  %-22s %10.3f %10.3f\n", e.name.c_str(), e.total / n, e.peak);
    out += line;
  }
  return out;
}

}  // namespace pz
