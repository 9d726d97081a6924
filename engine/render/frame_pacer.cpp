#include "engine/render/frame_pacer.h"

#include <thread>

namespace pz {

namespace {
constexpr double kUnknownRefreshHz = 60;
// Frames that the display paces come a whole period apart, so a pacer a tenth faster never holds
// them back; jitter in when they come cannot make it sleep into the next refresh.
constexpr double kHeadroom = 1.1;
}  // namespace

FramePacer::FramePacer(double refreshHz)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / ((refreshHz > 0 ? refreshHz : kUnknownRefreshHz) * kHeadroom)))) {}

void FramePacer::afterPresent() {
  const Clock::time_point now = Clock::now();
  if (last_ && now < *last_ + period_) {
    std::this_thread::sleep_until(*last_ + period_);
    last_ = *last_ + period_;
    return;
  }
  last_ = now;
}

}  // namespace pz
