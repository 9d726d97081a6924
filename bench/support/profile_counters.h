#pragma once
// Reports the engine's frame profile as benchmark counters: the mean milliseconds a frame of
// every phase and section that took any time, over the frames since the profile's last reset.

#include <benchmark/benchmark.h>
#include <sched.h>

#include "engine/core/frame_profile.h"

namespace pz::bench {

/// The cores this process may run on (taskset): the software rasteriser starts a thread for each,
/// so a drawing figure means little without it.
inline void reportCores(benchmark::State& state) {
  cpu_set_t set;
  CPU_ZERO(&set);
  state.counters["cores"] = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

inline void reportProfile(benchmark::State& state, const FrameProfile& profile) {
  if (profile.frames() == 0) return;
  const double n = static_cast<double>(profile.frames());
  double whole = 0;
  for (std::size_t i = 0; i < FrameProfile::kPhases; ++i) {
    const auto& e = profile.phase(static_cast<FramePhase>(i));
    whole += e.total;
    if (e.total > 0.0005 * n) state.counters[e.name + "_ms"] = e.total / n;
  }
  state.counters["frame_ms"] = whole / n;
  for (const auto& e : profile.sections())
    if (e.total > 0.0005 * n) state.counters[e.name + "_ms"] = e.total / n;
}

}  // namespace pz::bench
