#pragma once
// console: the developer console on the console panel. Tab shows and hides the panel; the player
// types a word into input and presses the send control (Send), and the answer goes to log. A few
// words act on the scene (knock the heads off every doll, drop a big hammer at the pointer), the
// binary phrase (GameConfig::consolePhrase) unlocks ach_hacker, and anything else is answered with a "not found" line.
//
// Showing the panel gives its input field the keyboard focus. Hidden, the panel sits far below the
// screen, so neither clicks nor typing reach it; hiding it also takes the focus from the field.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace pz {
class Text;
class InputField;
}  // namespace pz

namespace pz::game {

class console : public ComponentOf<console> {
 public:
  CRef<Text> log;                      ///< the answer line; set on the scene object
  CRef<InputField> input;              ///< where the player types; set on the scene object
  bool enabledc = false;               ///< the panel is shown
  Ref<GameObject> bighammer;           ///< template dropped by "powerandmass"
  Vec2 mousePos;                       ///< the pointer world point, refreshed each frame
  std::vector<Ref<GameObject>> heads;  ///< kept for content; no command uses it
  std::shared_ptr<Sprite> achieveImg;  ///< icon of the hacker achievement's pop-up

  /// What "marblewolfgnome" leaves in the input field: fifteen bullets (U+2022).
  static constexpr std::string_view kBullets =
      "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";
  /// Where the panel sits while shown and while hidden (its Transform's local position).
  static constexpr Vec3 kShownPosition{0, 0, 0};
  static constexpr Vec3 kHiddenPosition{0, -1000, 0};

  /// Return in the input field sends, as the send control does.
  void start() override;
  /// Tracks the pointer, flips enabledc on Tab and places the panel.
  void update() override;
  /// Reads input's text and answers it: the answer goes to log first, then the command acts.
  /// Bound to the send control.
  void Send();

  void fields(Fields& f) override;

 private:
  void answer(const std::string& text);
  void decapitate();
  void dropHammer();
  void placePanel();
};

}  // namespace pz::game
