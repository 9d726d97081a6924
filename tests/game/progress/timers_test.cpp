// The two timed achievements of the sandbox: half an hour (which also opens the secret items) and
// an hour, both counted in scaled game time from the start of the scene.

#include <filesystem>
#include <optional>

#include <gtest/gtest.h>

#include "game/progress/SecretUnlocker.h"
#include "tests/game/progress/progress_fixture.h"

namespace pz::test {
namespace {

using game::kSecretUnlockedKey;

TEST(Timers, HalfAnHourThenAnHourOfSandboxTimeEachUnlockOnceWithTheirIcon) {
  Game g;
  g.watchPopUp();
  g.advance(1780);
  EXPECT_FALSE(g.holder().ach_30mins);
  EXPECT_EQ(g.popUpIcon(), "");
  g.advance(40);
  EXPECT_TRUE(g.holder().ach_30mins);
  EXPECT_EQ(g.popUpIcon(), "ach_30mins");
  EXPECT_EQ(g.popUpAnimator()->currentState(), "canvas1");
  EXPECT_EQ(g.engine().preferences().getInt(kSecretUnlockedKey), 1);

  g.watchPopUp();
  g.advance(1760);  // 3580 s in
  EXPECT_FALSE(g.holder().ach_hour);
  EXPECT_EQ(g.popUpIcon(), "");
  g.advance(40);
  EXPECT_TRUE(g.holder().ach_hour);
  EXPECT_EQ(g.popUpIcon(), "ach_hour");

  g.watchPopUp();
  g.advance(7200);  // neither timer repeats
  EXPECT_EQ(g.popUpIcon(), "");
  EXPECT_TRUE(g.holder().ach_30mins);
  EXPECT_TRUE(g.holder().ach_hour);
}

TEST(Timers, SlowMotionStretchesTheWaitAndTheStoppedClockHoldsIt) {
  Game g;
  g.engine().clock().timeScale = 0.0000001f;
  g.advance(7200);
  EXPECT_FALSE(g.holder().ach_30mins);
  g.engine().clock().timeScale = 0.3f;
  g.advance(5900);  // 1770 s of game time
  EXPECT_FALSE(g.holder().ach_30mins);
  g.advance(200);  // 1830 s
  EXPECT_TRUE(g.holder().ach_30mins);
  EXPECT_FALSE(g.holder().ach_hour);
}

TEST(Timers, LeavingTheSandboxEndsTheWaitAndTheNextVisitWaitsInFull) {
  Game g;
  g.advance(1500);
  g.go("Worlds/Menu");
  g.advance(3000);
  EXPECT_FALSE(g.holder().ach_30mins);
  g.go("Worlds/Default");
  g.advance(1500);
  EXPECT_FALSE(g.holder().ach_30mins) << "the wait starts again from zero";
  g.advance(1900);  // 3400 s into this visit
  EXPECT_TRUE(g.holder().ach_30mins);
  EXPECT_FALSE(g.holder().ach_hour);
  g.advance(220);
  EXPECT_TRUE(g.holder().ach_hour);
}

struct SecretCase {
  const char* what;
  std::optional<int> stored;  // "secretUnlocked" before the visit; nothing: absent
  bool alreadyUnlocked;       // ach_30mins before the visit
  int storedAfter;
  bool written;  // the preference file was written after the wait
  friend void PrintTo(const SecretCase& c, std::ostream* os) { *os << c.what; }
};

class SecretUnlock : public ::testing::TestWithParam<SecretCase> {};

TEST_P(SecretUnlock, WritesOneOnlyOverZeroAndPopsUpOnlyTheFirstTime) {
  const SecretCase& c = GetParam();
  Game g("Worlds/Menu");
  Preferences& prefs = g.engine().preferences();
  if (c.stored) prefs.setInt(kSecretUnlockedKey, *c.stored);
  // The store lives in memory; its file reappears only when something writes a preference.
  std::filesystem::remove(prefs.file());
  g.holder().ach_30mins = c.alreadyUnlocked;
  g.engine().log().clearRecent();
  g.watchPopUp();

  g.go("Worlds/Default");
  const std::string before = "[info] " + std::to_string(c.stored.value_or(0));
  EXPECT_EQ(g.linesEqual(before), 1) << "the value read at the start is logged";
  g.advance(1820);

  EXPECT_TRUE(g.holder().ach_30mins);
  EXPECT_EQ(g.popUpIcon(), c.alreadyUnlocked ? "" : "ach_30mins");
  EXPECT_EQ(prefs.getInt(kSecretUnlockedKey), c.storedAfter);
  EXPECT_EQ(std::filesystem::exists(prefs.file()), c.written);
  EXPECT_EQ(g.linesEqual("[info] 1"), (c.stored == 1 ? 1 : 0) + (c.written ? 1 : 0))
      << "the value read back after writing is logged";
}

INSTANTIATE_TEST_SUITE_P(Cases, SecretUnlock,
                         ::testing::Values(SecretCase{"FirstRun", std::nullopt, false, 1, true},
                                           SecretCase{"StoredZero", 0, false, 1, true},
                                           SecretCase{"AlreadyOne", 1, false, 1, false},
                                           SecretCase{"OtherValueKept", 7, true, 7, false},
                                           SecretCase{"FlagFromTheFileButNoPreference", std::nullopt, true, 1, true}),
                         [](const auto& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace pz::test
