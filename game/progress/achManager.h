#pragma once
// achManager: the achievement holder on the scene object "ValueHolder". Eight flags that only ever go
// from false to true; the triggers write them directly (through unlockAchievement), and the quit hook
// writes them all to the achievement file.

#include "engine/core/component.h"

namespace pz::game {

class achManager : public ComponentOf<achManager> {
 public:
  // the eight achievements, in file order
  bool ach_Settings = false;             ///< opened the settings scene
  bool ach_30mins = false;               ///< the half-hour timer ran out
  bool ach_hour = false;                 ///< the one-hour timer ran out
  bool ach_500obj = false;               ///< 500 items spawned in one visit of the sandbox
  bool ach_1000obj = false;              ///< 1000 items spawned in one visit of the sandbox
  bool ach_hacker = false;               ///< entered the binary phrase in the console
  bool ach_use_editor = false;           ///< opened the custom object editor
  bool ach_better_with_friends = false;  ///< an extra player joined with a game controller

  /// Writes every flag to the achievement file (Save::SaveData), changed or not.
  void onApplicationQuit() override;

  void fields(Fields& f) override {
    f("ach_Settings", ach_Settings)("ach_30mins", ach_30mins)("ach_hour", ach_hour)("ach_500obj", ach_500obj)(
        "ach_1000obj", ach_1000obj)("ach_hacker", ach_hacker)("ach_use_editor", ach_use_editor)(
        "ach_better_with_friends", ach_better_with_friends);
  }
};

}  // namespace pz::game
