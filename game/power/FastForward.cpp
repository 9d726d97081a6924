/*
 * Steps the clock's time scale through 1, 2 and 4 and falls back when frames come too slowly. Each
 * update records the frame time, lets the F key call Cycle, then runs apply, which takes a speed
 * from fittingSpeed and writes it to the clock. Cycle only sets fields, so a press takes effect in
 * the next apply.
 */
#include "game/power/FastForward.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/common/overlays.h"

namespace pz::game {

FastForward* FastForward::of(Engine& engine) {
  FastForward* found = nullptr;
  engine.scene().forEachOfKind<FastForward>([&](FastForward& f) {
    if (!found && f.isLive() && !f.gameObject().pendingRemoval()) found = &f;
  });
  return found;
}

void FastForward::fields(Fields& f) { f("button", button)("buttonText", buttonText); }

void FastForward::start() {
  if (button) button->setActive(engine().deviceType() != DeviceType::Desktop);
}

void FastForward::update() {
  Engine& e = engine();
  frameTimes_[frameCount_++ % kJudgedFrames] = e.clock().unscaledDeltaTime;
  const Input* input = e.get<Input>();
  if (input && input->getKeyDown(Key::F) && !input->typing() && !worldBlocked(e)) Cycle();
  apply();
}

void FastForward::Cycle() {
  chosen_ = (chosen_ + 1) % static_cast<int>(std::size(kSpeeds));
  held_ = chosen_;
  // Restarts the judging window, so frames measured at the previous speed do not count against the
  // new one.
  frameCount_ = 0;
  force_ = true;
}

int FastForward::fittingSpeed() const {
  const int judged = std::min(frameCount_, kJudgedFrames);
  if (judged < kJudgedFrames) return held_;  // too soon after a choice to judge
  float sum = 0;
  for (int i = 0; i < judged; ++i) sum += frameTimes_[i];
  const Clock& c = engine().clock();
  const float frame = sum / judged;
  // The engine runs at most maxFixedStepsPerFrame steps a frame and drops the rest of the time.
  const float canRun = frame > 0 ? c.maxFixedStepsPerFrame * c.fixedDeltaTime / frame : kSpeeds[held_];
  // Searches downward from the held speed only, so a drop lasts until Cycle. With 8 steps of 0.02
  // s and frames of 0.05 s, canRun is 3.2 and a held 4 falls to 2.
  int fit = held_;
  while (fit > 0 && kSpeeds[fit] > canRun) --fit;
  return fit;
}

void FastForward::apply() {
  Clock& c = engine().clock();
  if (int fit = fittingSpeed(); fit < held_) {
    held_ = fit;
    engine().log().info("fast-forward: frames cannot keep up with \u00d7" + std::to_string(int(chosen())) +
                        ", running \u00d7" + std::to_string(int(held())));
  }
  // A scale of 1 does not count as set elsewhere: when a stop at 0 ends with the scale at 1, a
  // held 4 is set again.
  const bool setElsewhere = c.timeScale != applied_ && c.timeScale != 1;
  if (force_ || !setElsewhere) {
    // At 1× a scale set elsewhere (the secret clock) is left as it is, as without fast-forward.
    if (held() != 1 || applied_ != 1 || force_) c.timeScale = held();
    applied_ = held();
  }
  force_ = false;
  if (buttonText) buttonText->setText("\u00d7" + std::to_string(int(chosen())));
}

void registerFastForward() {
  ComponentRegistry::global().add<FastForward>("FastForward").method("Cycle", &FastForward::Cycle);
}

}  // namespace pz::game
