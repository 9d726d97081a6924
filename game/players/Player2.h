#pragma once
// Player2: the cursor of controller player 2.

#include "game/players/ControllerPlayer.h"

namespace pz::game {

class Player2 : public ControllerPlayer<Player2> {
 public:
  /// The named axes and buttons of controller 1 in content/input.json.
  static constexpr PlayerControls kControls{"Horizontal Controller", "Vertical Controller", "DPad H",
                                            "(A) Controller",        "(B) Controller",      "(X) Controller",
                                            "(Y) Controller",        "Left Bumper",         "Right Bumper"};
};

}  // namespace pz::game
