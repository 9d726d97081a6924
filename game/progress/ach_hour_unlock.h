#pragma once
// ach_hour_unlock: the one-hour achievement. On start it waits TimeInSecondsTillUnlock seconds of
// scaled game time (slow motion stretches the wait, the stopped clock holds it) and then unlocks
// ach_hour. It runs once per start; leaving the scene before the wait is over ends it unfinished.

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace pz::game {

class ach_hour_unlock : public ComponentOf<ach_hour_unlock> {
 public:
  int TimeInSecondsTillUnlock = 3600;  ///< scaled seconds from start to the unlock
  std::shared_ptr<Sprite> achieveImg;  ///< icon of the pop-up; set on the scene object

  /// Begins the wait.
  void start() override;

  void fields(Fields& f) override { f("TimeInSecondsTillUnlock", TimeInSecondsTillUnlock)("achieveImg", achieveImg); }

 private:
  Routine countdown();
};

}  // namespace pz::game
