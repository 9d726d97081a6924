#pragma once
// SecretUnlocker: the half-hour achievement, which also opens the chamber's secret items. On start
// it logs the preference "secretUnlocked", waits TimeInSecondsTillUnlock seconds of scaled game
// time, unlocks ach_30mins and, when the preference still read 0, writes 1 into it. A value other
// than 0 is never changed, so the preference is written at most once per device.

#include <memory>
#include <string_view>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace pz::game {

/// The preference that opens the secret items: 1 once the half-hour timer has run out (0 when
/// absent). The secret-item picker shows them when it reads exactly 1.
inline constexpr std::string_view kSecretUnlockedKey = "secretUnlocked";

class SecretUnlocker : public ComponentOf<SecretUnlocker> {
 public:
  int TimeInSecondsTillUnlock = 1800;  ///< scaled seconds from start to the unlock
  std::shared_ptr<Sprite> achieveImg;  ///< icon of the pop-up; set on the scene object

  /// Begins the wait.
  void start() override;

  void fields(Fields& f) override { f("TimeInSecondsTillUnlock", TimeInSecondsTillUnlock)("achieveImg", achieveImg); }

 private:
  Routine countdown();
};

}  // namespace pz::game
