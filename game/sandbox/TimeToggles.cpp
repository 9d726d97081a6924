/*
 * Turns two on-screen toggles into a clock time scale and swaps keyboard hints for one touch hint.
 * The text swap happens once in start; update then reads the toggles every frame, so nothing has
 * to report a change.
 */
#include "game/sandbox/TimeToggles.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/common/ValueHolder.h"

namespace pz::game {

void TimeToggles::fields(Fields& f) {
  f("stop", stop)("slow", slow)("letterTexts", letterTexts)("letterTextChange", letterTextChange)("newText", newText);
}

void TimeToggles::start() {
  if (engine().deviceType() == DeviceType::Desktop) return;
  for (const CRef<Toggle>* toggle : {&stop, &slow}) {
    if (*toggle) (*toggle)->gameObject().setActive(true);
    else authoringFault("a toggle is not set");
  }
  for (auto& label : letterTexts)
    if (label) label->setText("");
  if (letterTextChange) letterTextChange->setText(withLineBreaks(newText));
}

// Each replacement leaves one character at the found position, so the search resumes just past it:
// "a/nb" matches at 1, becomes "a\nb", and continues from 2.
std::string TimeToggles::withLineBreaks(std::string text) {
  // The hint is authored with "/n" where its line breaks.
  for (auto at = text.find("/n"); at != std::string::npos; at = text.find("/n", at + 1)) text.replace(at, 2, "\n");
  return text;
}

void TimeToggles::update() {
  if (engine().deviceType() != DeviceType::Handheld || !stop || !slow) return;
  Clock& clock = engine().clock();
  if (stop->isOn) {
    // Slow is switched off before its own test below, so with both toggles on the stopped scale
    // stays in force.
    slow->setIsOn(false);
    clock.timeScale = kStoppedScale;
  }
  if (slow->isOn) {
    stop->setIsOn(false);
    clock.timeScale = ValueHolder::timeToSlow;
  }
  if (!stop->isOn && !slow->isOn) clock.timeScale = 1;
}

void registerTimeToggles() { ComponentRegistry::global().add<TimeToggles>("TimeToggles"); }

}  // namespace pz::game
