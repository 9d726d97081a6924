#pragma once
// Player4: the cursor of controller player 4.

#include "game/players/ControllerPlayer.h"

namespace pz::game {

class Player4 : public ControllerPlayer<Player4> {
 public:
  /// The named axes and buttons of controller 3 in content/input.json.
  static constexpr PlayerControls kControls{"Horizontal Controller 3", "Vertical Controller 3", "DPad H 3",
                                            "(A) Controller 3",        "(B) Controller 3",      "(X) Controller 3",
                                            "(Y) Controller 3",        "Left Bumper 3",         "Right Bumper 3"};
};

}  // namespace pz::game
