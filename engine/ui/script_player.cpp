/*
 * Replays a list of timed events by feeding them to Input as the frame counter reaches them. The
 * constructor sorts the events once, and beginFrame then walks them with a cursor that moves only
 * forward. A click spans two frames, so its release is carried over in releasePrimary_, and clicks
 * that come too soon wait in a queue that beginFrame serves before the frame's own events.
 */
#include "engine/ui/script_player.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/ui_system.h"

namespace pz {

namespace {

int mouseButtonNumber(const std::string& name) {
  if (name == "left") return 0;
  if (name == "right") return 1;
  if (name == "middle") return 2;
  if (name == "x1") return 3;
  if (name == "x2") return 4;
  return -1;
}

std::string lineOf(const ScriptEvent& e) { return "script line " + std::to_string(e.line); }

}  // namespace

// Checks only key and mouse button names, in the order given. Objects, axes and named buttons are
// looked up when their event is played, and a failure there is logged.
bool validateScript(const std::vector<ScriptEvent>& events, std::string& error) {
  for (const ScriptEvent& e : events) {
    if (e.type == ScriptEvent::Type::Key && !keyFromName(e.name)) {
      error = lineOf(e) + ": no key named \"" + e.name + "\"";
      return false;
    }
    if (e.type == ScriptEvent::Type::MouseButton && mouseButtonNumber(e.name) < 0) {
      error = lineOf(e) + ": no mouse button \"" + e.name + "\"";
      return false;
    }
  }
  return true;
}

ScriptPlayer::ScriptPlayer(Engine&, std::vector<ScriptEvent> events) : events_(std::move(events)) {
  // beginFrame stops at the first event still in the future, so frames must ascend; the stable
  // sort keeps script order within one frame.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
}

void ScriptPlayer::fail(Engine& engine, const ScriptEvent& e, const std::string& why) {
  engine.log().error(lineOf(e) + ": " + why);
}

void ScriptPlayer::beginFrame(Engine& engine) {
  Input* input = engine.get<Input>();
  // Kept after releasePrimary_ is cleared, so that click() still knows this frame carries a
  // release.
  releasing_ = releasePrimary_;
  if (releasePrimary_ && input) input->pressMouseButton(0, false);
  releasePrimary_ = false;
  // A waiting click goes down one frame after the release it waited for.
  if (!releasing_ && !clicks_.empty()) {
    startClick(engine, clicks_.front());
    clicks_.pop_front();
  }
  // Events numbered below the current frame are played too: one for frame 0 runs on frame 1
  // instead of blocking the cursor.
  const long long frame = engine.clock().frameCount;
  while (next_ < events_.size() && events_[next_].frame <= frame) apply(engine, events_[next_++]);
}

void ScriptPlayer::apply(Engine& engine, const ScriptEvent& e) {
  using T = ScriptEvent::Type;
  // Screenshot and quit come before the input lookup, so they work without an input system.
  if (e.type == T::Screenshot) {
    engine.requestScreenshot(e.name);
    return;
  }
  if (e.type == T::Quit) {
    engine.quit();
    return;
  }
  Input* input = engine.get<Input>();
  if (!input) {
    fail(engine, e, "no input system to play it");
    return;
  }
  switch (e.type) {
    case T::Key:
      if (auto key = keyFromName(e.name)) input->pressKey(*key, e.down);
      else fail(engine, e, "no key named \"" + e.name + "\"");
      break;
    case T::MouseMove: input->setMousePosition({e.x, e.y}); break;
    case T::MouseWorld:
      if (Camera* camera = Camera::main(engine.scene()))
        input->setMousePosition(camera->worldToScreen({e.x, e.y, 0}).xy());
      else fail(engine, e, "no camera to place the world point " + std::to_string(e.x) + ", " + std::to_string(e.y));
      break;
    case T::MouseWheel: input->scrollMouse({e.x, e.y}); break;
    case T::MouseButton:
      if (const int b = mouseButtonNumber(e.name); b >= 0) input->pressMouseButton(b, e.down);
      else fail(engine, e, "no mouse button \"" + e.name + "\"");
      break;
    case T::Click: click(engine, e); break;
    case T::Text: input->typeText(e.text); break;
    case T::Axis:
      if (!input->setAxisOverride(e.name, e.value)) fail(engine, e, "no axis named \"" + e.name + "\"");
      break;
    case T::Button:
      if (!input->pressButton(e.name, e.down)) fail(engine, e, "no button named \"" + e.name + "\"");
      break;
    default: break;
  }
}

// Clicks on frames 10 and 11: the first goes down on 10 and up on 11, the second waits, goes down
// on 12 and up on 13. A non-empty queue also makes newcomers wait, which keeps clicks in order.
void ScriptPlayer::click(Engine& engine, const ScriptEvent& e) {
  // Pressing again in the frame that releases the last click would merge the two into one.
  if (releasePrimary_ || releasing_ || !clicks_.empty()) clicks_.push_back(e);
  else startClick(engine, e);
}

void ScriptPlayer::startClick(Engine& engine, const ScriptEvent& e) {
  GameObject* obj = engine.scene().find(e.name);
  if (!obj) {
    fail(engine, e, "no active object \"" + e.name + "\" to click");
    return;
  }
  std::optional<Vec2> point;
  // A widget's rectangle wins; the camera projection serves objects for which the widget system
  // gives none.
  if (UISystem* ui = engine.get<UISystem>())
    if (auto rect = ui->screenRectOf(*obj)) point = rect->centre();
  if (!point)
    if (Camera* camera = Camera::main(engine.scene())) point = camera->worldToScreen(obj->transform().position()).xy();
  if (!point) {
    fail(engine, e, "\"" + e.name + "\" is neither a widget nor seen by a camera");
    return;
  }
  Input* input = engine.get<Input>();
  input->setMousePosition(*point);
  input->pressMouseButton(0, true);
  // Set only once the button is down, so a click that failed above leaves no release behind.
  releasePrimary_ = true;
}

}  // namespace pz
