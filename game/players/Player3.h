#pragma once
// Player3: the cursor of controller player 3.

#include "game/players/ControllerPlayer.h"

namespace pz::game {

class Player3 : public ControllerPlayer<Player3> {
 public:
  /// The named axes and buttons of controller 2 in content/input.json.
  static constexpr PlayerControls kControls{"Horizontal Controller 2", "Vertical Controller 2", "DPad H 2",
                                            "(A) Controller 2",        "(B) Controller 2",      "(X) Controller 2",
                                            "(Y) Controller 2",        "Left Bumper 2",         "Right Bumper 2"};
};

}  // namespace pz::game
