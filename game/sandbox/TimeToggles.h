#pragma once
// TimeToggles: the on-screen stop and slow toggles of touch devices. On start (not on desktops) it
// shows them and puts one touch hint in place of the keyboard hints; each frame on handheld devices
// it sets the time scale from them, the stop toggle winning.

#include <string>
#include <vector>

#include "engine/core/component.h"

namespace pz {
class Text;
class Toggle;
}  // namespace pz

namespace pz::game {

class TimeToggles : public ComponentOf<TimeToggles> {
 public:
  CRef<Toggle> stop, slow;              ///< the two toggles
  std::vector<CRef<Text>> letterTexts;  ///< the keyboard hints, emptied on touch devices
  CRef<Text> letterTextChange;          ///< receives newText on touch devices, each "/n" a line break
  std::string newText = "Tap & Slide: Current Tool /nTwo-fingered Tap: Quick Spawn";

  /// Time scale of the stop toggle (not 0, so the clock still moves).
  static constexpr float kStoppedScale = 0.0000001f;

  void fields(Fields& f) override;
  void start() override;
  void update() override;

  /// text with every "/n" turned into a line break.
  static std::string withLineBreaks(std::string text);
};

void registerTimeToggles();

}  // namespace pz::game
