/*
 * Drives the tutorial as a state machine whose state is textId, the index into both the texts and
 * the clips. Each frame tests the current step's task and sets allowedToContinue when it is done;
 * Return then advances through dialogUp and enterStep, which plays the new clip and sets up the
 * step. Missing scene references or list entries are thrown as AuthoringFault and caught by
 * guarded, which wraps the entry points: start, update, the button handler and the clip played by
 * a timer.
 */
#include "game/modes/TutorialText.h"

#include <cmath>
#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/joint_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/common/ValueHolder.h"
#include "game/common/scene_paths.h"
#include "game/items/ItemManager.h"
#include "game/sandbox/DragDetect.h"
#include "game/sandbox/ToolBar.h"

namespace pz::game {

namespace {

/// An authoring fault met during a step: it ends the step's remaining work.
struct AuthoringFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

template <class T>
T& need(T* p, const char* what) {
  if (!p) throw AuthoringFault(std::string("TutorialText: no ") + what);
  return *p;
}

template <class T>
const T& entry(const std::vector<T>& list, int id, const char* what) {
  if (id < 0 || static_cast<std::size_t>(id) >= list.size())
    throw AuthoringFault("TutorialText: no " + std::string(what) + " for step " + std::to_string(id));
  return list[static_cast<std::size_t>(id)];
}

// Steps that wait for a task. Entering one clears allowedToContinue, and frameSteps holds the
// condition that sets it again, so a step added here needs a condition there too. Steps not listed
// keep the flag they inherit: when the drag of step 1 has set it, step 2 accepts Return at once.
bool stepLocks(int id) {
  switch (id) {
    case 1:
    case 3:
    case 4:
    case 6:
    case 8:
    case 9:
    case 12:
    case 15:
    case 19: return true;
    default: return false;
  }
}

constexpr int kHeadStep = 19;
constexpr int kDoneStep = 20;
constexpr int kLastStep = 21;
constexpr float kHeadBreakForce = 10;

}  // namespace

void TutorialText::fields(Fields& f) {
  f("tText", tText)("textId", textId)("strings", strings)("audioClips", audioClips)("dragger", dragger)(
      "allowedToContinue", allowedToContinue)("buttonEnter", buttonEnter)("startedTimer", startedTimer)("b1", b1)(
      "b2", b2)("b3", b3)("b4", b4)("field", field)("toolBar", toolBar)("head", head)("headMarker", headMarker)(
      "catalogue", catalogue);
}

// Catches AuthoringFault alone; other exceptions pass through. A fault is logged when its text
// differs from the last one, so two alternating faults are both written each time.
template <class Step>
void TutorialText::guarded(Step step) {
  try {
    step();
  } catch (const AuthoringFault& fault) {
    if (lastFault_ != fault.what()) engine().log().error(fault.what());
    lastFault_ = fault.what();
  }
}

void TutorialText::start() {
  tText.reset(gameObject().getComponent<Text>());
  audio_.reset(gameObject().getComponent<AudioSource>());
  if (!audio_) audio_.reset(&gameObject().addComponent<AudioSource>());
  guarded([this] { playClip(); });
}

void TutorialText::playClip() {
  audio_->clip = entry(audioClips, textId, "clip");
  audio_->play();
}

// An empty head reference counts as gone. A joint that has not been made yet does not, until it
// has been seen made once.
bool TutorialText::headGone() {
  if (!head) return true;
  // A broken joint is removed at the end of the frame it broke in; it is unmade at once.
  if (head->isMade()) headWasMade_ = true;
  return headWasMade_ && !head->isMade();
}

void TutorialText::update() {
  guarded([this] { frameSteps(); });
}

void TutorialText::frameSteps() {
  if (GameObject* button = buttonEnter.get())
    button->transform().setPosition(allowedToContinue ? kButtonUp : kButtonDown);

  const bool dragging = need(dragger.get(), "dragger").dragging;
  if (dragging && (textId == 1 || textId == 4)) allowedToContinue = true;
  if (textId == 8) {
    need(field.get(), "search field").setReadOnly(false);
    if (engine().scene().find("Colt Python")) allowedToContinue = true;
  }
  if (textId == 12 && ValueHolder::hasFlipped && ValueHolder::hasRandomed) allowedToContinue = true;
  if (need(toolBar.get(), "toolBar").delete_ && textId == 15) allowedToContinue = true;
  if (textId == 9 && engine().scene().find("PistolBullet(Clone)")) {
    allowedToContinue = true;
  } else if (textId == 6 && !startedTimer) {
    startedTimer = true;
    startRoutine(TimerToEnableContinue(kReadingSeconds, 6));
  }

  const Input* input = engine().get<Input>();
  if (textId == 3 && (spawnedByTouch() || (input && input->getMouseButtonDown(1)))) {
    allowedToContinue = true;
  } else if (textId == kHeadStep && headGone()) {
    textId = kDoneStep;
    playClip();
    allowedToContinue = true;
  }
  // Read after the conditions, so a task finished in this frame already lets Return through; the
  // text is written last and therefore shows the step just entered.
  if (input && input->getKeyDown(Key::Return) && allowedToContinue) dialogUp();
  placeHeadMarker();

  need(tText.get(), "text label").setText(entry(strings, textId, "text"));
}

// A touch screen has no right button: there step 3 opens when the spawn tool places a copy.
bool TutorialText::spawnedByTouch() {
  if (engine().deviceType() == DeviceType::Desktop || !catalogue) return false;
  // The count is taken at the first check during step 3, so copies spawned earlier do not open it:
  // from a count of 5, the sixth copy does.
  if (spawnsAtStep3_ < 0) spawnsAtStep3_ = catalogue->itemsSpawned;
  return catalogue->itemsSpawned > spawnsAtStep3_;
}

// By step 19 several dolls look alike, and only the first one's head comes off: point at it.
void TutorialText::placeHeadMarker() {
  GameObject* marker = headMarker.get();
  if (!marker) return;
  const bool waiting = textId == kHeadStep && head && !headGone();
  marker->setActive(waiting);
  if (!waiting) return;
  const Vec3 at = head->gameObject().transform().position();
  // A slow bob draws the eye without hiding the head.
  const float bob = 0.12f * std::sin(engine().clock().unscaledTime * 5);
  // The marker moves between 0.68 and 0.92 units above the head, one full swing taking about 1.26
  // seconds.
  marker->transform().setPosition({at.x, at.y + kMarkerHeight + bob, at.z});
  marker->transform().setRotation(Quat::identity());
}

void TutorialText::DoDialogUp() {
  guarded([this] { dialogUp(); });
}

void TutorialText::dialogUp() {
  if (textId == kDoneStep) {
    engine().preferences().setInt(scenes::DoneTutorialKey, 1);
    engine().loadScene(std::string(scenes::Menu));
  }
  if (textId == kLastStep) engine().loadScene(std::string(scenes::Menu));
  // The timer of the last step can move one step past it; from there Return only leaves, since
  // no step follows to be shown.
  if (textId > kLastStep) {
    engine().loadScene(std::string(scenes::Menu));
    return;
  }
  enterStep(textId + 1);
}

// textId is set first because playClip picks the clip by it. A missing clip throws there, and the
// locking, fading and break force below are then skipped.
void TutorialText::enterStep(int id) {
  textId = id;
  playClip();
  if (id == kDoneStep) startRoutine(TimerForNextDialogue(18, kDoneStep));
  if (id == kLastStep) startRoutine(TimerForNextDialogue(7, kLastStep));
  if (stepLocks(id)) allowedToContinue = false;
  // Tested with >= so that entering a later step also shows the earlier buttons: step 12 sets all
  // four opaque.
  if (id >= 6) {
    fadeIn(b1, "b1");
    fadeIn(b2, "b2");
  }
  if (id >= 11) {
    fadeIn(b3, "b3");
    fadeIn(b4, "b4");
  }
  if (id == kHeadStep) need(head.get(), "head joint").setBreakForce(kHeadBreakForce);
}

void TutorialText::fadeIn(CRef<Button>& button, const char* name) {
  Image& image = need(need(button.get(), name).gameObject().getComponent<Image>(), name);
  image.color.a = 1;
}

Routine TutorialText::TimerToEnableContinue(float Seconds, int id) {
  co_await wait(Seconds);
  if (textId == id) allowedToContinue = true;
}

Routine TutorialText::TimerForNextDialogue(float Seconds, int id) {
  co_await wait(Seconds);
  // Ignores a timer whose step has passed; otherwise the 18-second timer of step 20, firing during
  // step 21, would set step 21 again and replay its clip.
  if (textId != id) co_return;
  textId = id + 1;
  allowedToContinue = true;
  // The routine resumes outside the guard of update, so it needs its own.
  guarded([this] { playClip(); });
}

void registerTutorialText() {
  ComponentRegistry::global().add<TutorialText>("TutorialText").method("DoDialogUp", &TutorialText::DoDialogUp);
}

}  // namespace pz::game
