#include "game/sandbox/TimeIndicator.h"

#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/power/FastForward.h"

namespace pz::game {

namespace {
/// A factor as players read it: 0.3, 0.25, 2, 1.5 (at most two decimals, no trailing zeros).
std::string factor(float scale) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(scale));
  std::string s = buffer;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}
}  // namespace

std::string TimeIndicator::describe(float timeScale) {
  if (timeScale <= kStoppedBelow) return "Stopped";
  if (std::abs(timeScale - 1) <= kNormalTolerance) return "";
  return (timeScale < 1 ? "Slow \u00d7" : "Fast \u00d7") + factor(timeScale);
}

void TimeIndicator::fields(Fields& f) {
  f("badge", badge)("label", label)("edge", edge)("stoppedColor", stoppedColor)("slowColor", slowColor)("fastColor",
                                                                                                        fastColor);
}

// Late, so the scale set by every update of this frame is the one shown.
void TimeIndicator::lateUpdate() {
  const float scale = engine().clock().timeScale;
  std::string words = describe(scale);
  // Fast-forward that fell back because frames could not keep up says which speed it could not hold.
  if (const FastForward* ff = FastForward::of(engine()); ff && scale > 1 && ff->held() < ff->chosen())
    words += " (\u00d7" + factor(ff->chosen()) + " too much)";
  const Color tint = scale <= kStoppedBelow ? stoppedColor : scale < 1 ? slowColor : fastColor;
  if (GameObject* shown = badge ? badge.get() : label ? &label->gameObject() : nullptr)
    shown->setActive(!words.empty());
  if (label) {
    label->setText(words);
    // Lightened, so the words read on the dark badge as well as the edge does on the world.
    label->color = {0.45f + 0.55f * tint.r, 0.45f + 0.55f * tint.g, 0.45f + 0.55f * tint.b, 1};
  }
  if (edge) {
    edge->gameObject().setActive(!words.empty());
    edge->color = tint;
  }
}

void registerTimeIndicator() { ComponentRegistry::global().add<TimeIndicator>("TimeIndicator"); }

}  // namespace pz::game
