// FramePacer: presents that come back at once are held a display period apart.

#include "engine/render/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace pz {
namespace {

using namespace std::chrono_literals;

TEST(FramePacer, PresentsThatDoNotWaitAreHeldAPeriodApart) {
  FramePacer pacer(100);
  const auto start = FramePacer::Clock::now();
  for (int i = 0; i < 4; ++i) pacer.afterPresent();
  // Three periods of 1/110 s after the first present: 27 ms at the least, however busy the machine.
  EXPECT_GE(FramePacer::Clock::now() - start, 27ms);
}

TEST(FramePacer, TheRateIsALittleOverTheDisplaysAndAnUnknownOneCountsAsSixty) {
  struct Case {
    double refreshHz;
    double expectedMs;
  };
  for (const Case& c : {Case{60, 1000 / 66.0}, Case{144, 1000 / 158.4}, Case{0, 1000 / 66.0}, Case{-5, 1000 / 66.0}}) {
    const double ms = std::chrono::duration<double, std::milli>(FramePacer(c.refreshHz).period()).count();
    EXPECT_NEAR(ms, c.expectedMs, 0.01) << c.refreshHz << " Hz";
  }
}

}  // namespace
}  // namespace pz
