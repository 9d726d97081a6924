#pragma once
// TimeIndicator: says in words and with a tinted frame round the screen when time does not run at
// its normal pace. It reads the clock's time scale, whoever set it (the time keys, the touch
// toggles, a fast-forward, the secret clock), so every way of changing time shows the same way:
// "Stopped", "Slow ×0.3", "Fast ×2". At the normal pace both are hidden.

#include <string>

#include "engine/core/component.h"

namespace pz {
class Image;
class Text;
}  // namespace pz

namespace pz::game {

class TimeIndicator : public ComponentOf<TimeIndicator> {
 public:
  Ref<GameObject> badge;  ///< shown with the words (the label's backing)
  CRef<Text> label;       ///< the state in words
  CRef<Image> edge;       ///< a frame round the screen, tinted by the state
  Color stoppedColor{0.85f, 0.2f, 0.2f, 0.75f};
  Color slowColor{0.25f, 0.55f, 0.95f, 0.75f};
  Color fastColor{0.95f, 0.6f, 0.15f, 0.75f};

  /// Scales this close to 1 count as the normal pace.
  static constexpr float kNormalTolerance = 0.001f;
  /// Scales at or below this count as stopped (the stop controls use 0.0000001, not 0).
  static constexpr float kStoppedBelow = 0.0001f;

  /// The words for a time scale: "" at the normal pace.
  static std::string describe(float timeScale);

  void fields(Fields& f) override;
  void lateUpdate() override;
};

void registerTimeIndicator();

}  // namespace pz::game
