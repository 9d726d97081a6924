#pragma once
// FastForward: runs time faster. F (and, on touch devices, a button beside the stop and slow
// toggles) steps the speed 1× → 2× → 4× → 1×. A faster clock gets more fixed physics steps a frame,
// each as long as at 1×, so stacks stand as well as at normal speed. When frames come too far
// apart for the steps a speed needs, it drops to the speed it can hold until the player chooses
// again, and says so. Stop and slow win while they are held: it leaves a scale that someone else
// set alone.

#include "engine/core/component.h"

namespace pz {
class Text;
}

namespace pz::game {

class FastForward : public ComponentOf<FastForward> {
 public:
  Ref<GameObject> button;  ///< the touch button; shown on devices other than desktops
  CRef<Text> buttonText;   ///< shows the chosen speed on the button

  /// The speeds it steps through.
  static constexpr float kSpeeds[] = {1, 2, 4};
  /// Frames averaged to judge whether a speed can be held.
  static constexpr int kJudgedFrames = 10;

  void fields(Fields& f) override;
  void start() override;
  /// Its object comes after the time keys and toggles in the scene, so they have had their say
  /// this frame; the time indicator reads the result in its late update.
  void update() override;

  /// Bound to the touch button: the next speed.
  void Cycle();

  float chosen() const { return kSpeeds[chosen_]; }
  /// The speed actually run: the chosen one, or less when frames cannot keep up with it.
  float held() const { return kSpeeds[held_]; }

  /// The running scene's fast-forward, or null.
  static FastForward* of(Engine& engine);

 private:
  void apply();
  int fittingSpeed() const;
  int chosen_ = 0, held_ = 0;
  float applied_ = 1;   // the scale this component set last
  bool force_ = false;  // a press: apply even over a scale set elsewhere
  float frameTimes_[kJudgedFrames] = {};
  int frameCount_ = 0;
};

void registerFastForward();

}  // namespace pz::game
