#pragma once
// FramePacer: keeps a window's frames to about the rate the display shows them.
//
// With vsync on, presenting a frame waits for the display, so the frame loop runs at its refresh
// rate. Some drivers and X servers (Xvfb, a driver set to ignore the swap interval) return at
// once instead, and the loop would then draw hundreds of frames a second that nobody sees, on every
// core it can get. The pacer sleeps out what is left of a slightly shorter period after each
// present: a display that does wait never makes it sleep, one that does not is held to about 1.1
// times its refresh rate.

#include <chrono>
#include <optional>

namespace pz {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  /// refreshHz: the display's refresh rate; 0 or less (unknown) counts as 60.
  explicit FramePacer(double refreshHz = 60);

  /// Call right after a frame is presented.
  void afterPresent();

  /// The shortest time from one present to the next.
  Clock::duration period() const { return period_; }

 private:
  Clock::duration period_;
  std::optional<Clock::time_point> last_;
};

}  // namespace pz
