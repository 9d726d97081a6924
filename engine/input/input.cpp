/*
 * Collects key, mouse, touch, text and controller events into the state the game reads during one
 * frame. The feeding calls wrap their effect in a closure that feed() runs at once while a frame
 * is open and queues otherwise. beginFrame clears the previous edges, runs the queue, pumps SDL,
 * then smooths the axes and records the named controls from the result. Edges come from comparing
 * an event with the held state at the moment it is applied, so the order of events matters.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/input_recorder.h"
#include "engine/input/input_sdl.h"
#include "engine/core/utf8.h"
#include "engine/platform/files.h"

namespace pz {

namespace {

bool isEditingKey(Key k) {
  switch (k) {
    case Key::Backspace:
    case Key::Delete:
    case Key::Return:
    case Key::KeypadEnter:
    case Key::Escape:
    case Key::Left:
    case Key::Right:
    case Key::Home:
    case Key::End: return true;
    default: return false;
  }
}

/// Keys that edit a field only together with Ctrl: select all, copy, paste, cut.
bool isShortcutKey(Key k) { return k == Key::A || k == Key::C || k == Key::V || k == Key::X; }

std::size_t index(Key k) { return static_cast<std::size_t>(k); }

/// Keys that belong to a focused input field. Tab types nothing into a one-line field.
bool isTypingKey(Key k) { return k != Key::Tab; }

constexpr const char* kMouseButtonNames[kMouseButtonCount] = {"left", "right", "middle", "x1", "x2"};

ScriptEvent event(ScriptEvent::Type type, std::string name = {}, bool down = false) {
  ScriptEvent e;
  e.type = type;
  e.name = std::move(name);
  e.down = down;
  return e;
}

ScriptEvent pointEvent(ScriptEvent::Type type, Vec2 p) {
  ScriptEvent e = event(type);
  e.x = p.x;
  e.y = p.y;
  return e;
}

/// Readings closer to 0 than the dead zone are 0; the rest is stretched back to the full range
/// so the value does not jump at the edge of the dead zone.
float applyDeadZone(float v, float deadZone) {
  const float mag = std::abs(v);
  if (mag <= deadZone) return 0;
  // With a dead zone of 0.2 a reading of 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and -1 stays -1. For
  // readings within -1..1, the return above also keeps a dead zone of 1 from dividing by zero.
  return std::copysign(std::min(1.0f, (mag - deadZone) / (1 - deadZone)), v);
}

}  // namespace

// The button is held while either source holds it, so letting go of one while the other still
// presses gives no edge. The edges are only set here and stay until openFrame, so a tap within one
// frame leaves both down and up true.
void Input::ButtonState::refresh() {
  const bool now = fromController || fromFeed;
  if (now && !held) down = true;
  if (!now && held) up = true;
  held = now;
}

Input::Input(Engine& engine) : engine_(engine) {
  const auto file = engine.dataPath() / "input.json";
  std::string error;
  const auto bytes = readWholeFile(file, error);
  if (!bytes) {
    engine.log().error("input: cannot read " + file.string() + ": " + error + "; no controller axes or buttons");
  } else if (auto config = InputConfig::parse(std::string(bytes->begin(), bytes->end()), error)) {
    setConfig(std::move(*config));
  } else {
    engine.log().error("input: " + file.string() + ": " + error + "; no controller axes or buttons");
  }
  if (!engine.headless()) sdl_ = std::make_unique<InputSdl>(*this, engine);
  if (engine.config().recordFile) startRecording(*engine.config().recordFile);
}

void Input::startRecording(const std::filesystem::path& file) {
  recorder_ = std::make_unique<InputRecorder>(file, engine_.config().seed.value_or(0), engine_.config().frameTime,
                                              engine_.log());
  recordedAxes_.clear();
  recordedAxes_.assign(axes_.size(), 0);  // what a replay without controllers starts from
}

void Input::record(ScriptEvent e) {
  if (!recorder_) return;
  e.frame = engine_.clock().frameCount;
  recorder_->add(e);
}

// Controllers are recorded as what the game reads of them, its named axes and buttons, so a
// replay needs no controller.
void Input::recordNamedControls() {
  if (!recorder_) return;
  // setConfig may have changed the number of axes since the last frame; added entries start at 0.
  recordedAxes_.resize(axes_.size(), 0);
  for (std::size_t i = 0; i < axes_.size(); ++i) {
    const float raw = readRaw(axes_[i]);
    // Only changes are written: a stick that moves to 0.5 and rests there adds one event, not one
    // per frame.
    if (raw == recordedAxes_[i]) continue;
    recordedAxes_[i] = raw;
    ScriptEvent e = event(ScriptEvent::Type::Axis, axes_[i].config.name);
    e.value = raw;
    record(e);
  }
  for (const ButtonState& b : buttons_) {
    // A press and a release in one frame are both kept, in the order that leaves the state held.
    const ScriptEvent down = event(ScriptEvent::Type::Button, b.config.name, true);
    const ScriptEvent up = event(ScriptEvent::Type::Button, b.config.name, false);
    if (b.held) {
      if (b.up) record(up);
      if (b.down) record(down);
    } else {
      if (b.down) record(down);
      if (b.up) record(up);
    }
  }
}

Input::~Input() = default;

// Rebuilds the named controls from nothing, so overrides, smoothed values and fed button presses
// are dropped. Pointers from axis() and button() do not survive this call.
void Input::setConfig(InputConfig config) {
  config_ = std::move(config);
  axes_.clear();
  buttons_.clear();
  axisIndex_.clear();
  buttonIndex_.clear();
  for (auto& a : config_.axes) {
    // emplace keeps the first index for a repeated name, so a later axis of the same name cannot
    // be looked up.
    axisIndex_.emplace(a.name, axes_.size());
    axes_.push_back({a, std::nullopt, 0});
  }
  for (auto& b : config_.buttons) {
    buttonIndex_.emplace(b.name, buttons_.size());
    ButtonState state;
    state.config = b;
    buttons_.push_back(state);
  }
  // Controllers already held keep counting for the new buttons.
  for (int c = 1; c <= kMaxControllers; ++c)
    for (std::size_t b = 0; b < kPadButtonCount; ++b) controllerButtonChanged(c, static_cast<PadButton>(b));
}

// ---- the frame ----------------------------------------------------------------------------------

void Input::openFrame() {
  // Only what belongs to a single frame is cleared; held keys, buttons and the pointer position
  // carry over. This has to come before the queued events run, or their edges would be wiped
  // before the game could read them.
  keyDown_.fill(false);
  keyUp_.fill(false);
  keyDownTaken_.fill(false);
  keyUpTaken_.fill(false);
  mouseDown_.fill(false);
  mouseUp_.fill(false);
  wheel_ = {};
  typedText_.clear();
  textEdits_.clear();
  for (auto& b : buttons_) b.down = b.up = false;
  frameOpen_ = true;
}

void Input::beginFrame(Engine& engine) {
  openFrame();
  // The queue is emptied before it runs, so its events apply once. They come ahead of the device
  // events pumped next.
  for (auto& fn : std::exchange(pending_, {})) fn();
  if (sdl_) sdl_->pump(engine);
  // Smoothing runs on real time so slowed or stopped game time does not freeze the sticks. The
  // clock has not advanced yet, so this uses the fixed frame time or the last frame's time.
  const float dt = engine.config().frameTime.value_or(engine.clock().unscaledDeltaTime);
  // The cap keeps one long frame from moving a smoothed axis further than maximumDeltaTime allows.
  smoothAxes(std::min(dt, engine.clock().maximumDeltaTime));
  if (sdl_) sdl_->syncTextInput(textInputWanted_);
  // Comes after the queue and the pump, because it records the resulting state of the axes and
  // buttons and not the single events.
  recordNamedControls();
}

void Input::endFrame(Engine&) {
  frameOpen_ = false;
  if (recorder_) recorder_->flush();
}

void Input::shutdown(Engine& engine) {
  if (sdl_) sdl_->close();
  if (recorder_) recorder_->finish(engine.clock().frameCount);
}

// An event fed between frames has to wait: applied at once, its edge would be cleared by the next
// openFrame before any frame saw it.
void Input::feed(std::function<void()> fn) {
  if (frameOpen_) fn();
  else pending_.push_back(std::move(fn));
}

// ---- keyboard and mouse -------------------------------------------------------------------------

bool Input::hiddenByTyping(Key k) const { return isTypingKey(k) && (textInputWanted_ || keyTaken_[index(k)]); }

bool Input::getKey(Key k) const { return k < Key::Count && keyHeld_[index(k)] && !hiddenByTyping(k); }
bool Input::getKeyDown(Key k) const {
  return k < Key::Count && keyDown_[index(k)] && !keyDownTaken_[index(k)] && !hiddenByTyping(k);
}
// Does not ask hiddenByTyping: by now keyTaken_ is already cleared, so the copy made in
// keyUpTaken_ decides whether the release is hidden.
bool Input::getKeyUp(Key k) const { return k < Key::Count && keyUp_[index(k)] && !keyUpTaken_[index(k)]; }

void Input::pressKey(Key k, bool down, bool repeat) {
  if (k >= Key::Count) return;
  feed([this, k, down, repeat] {
    const std::size_t i = index(k);
    // The event carries no repeat mark. A repeat is recorded as another press of a held key, which
    // raises no second down edge when it is fed back through pressKey.
    if (!repeat || keyHeld_[i]) record(event(ScriptEvent::Type::Key, std::string(keyName(k)), down));
    const bool ctrl = keyHeld_[index(Key::LeftCtrl)] || keyHeld_[index(Key::RightCtrl)];
    const bool shift = keyHeld_[index(Key::LeftShift)] || keyHeld_[index(Key::RightShift)];
    // Added without looking for an edge, so a press of Left followed by two repeats gives three
    // editing steps but one getKeyDown.
    if (down && (isEditingKey(k) || (ctrl && isShortcutKey(k)))) textEdits_.push_back({{}, k, shift, ctrl});
    if (down && !keyHeld_[i]) {
      keyDown_[i] = true;
      // Remembers who owned the keyboard at the moment of the press. If Return ends editing,
      // textInputWanted_ goes false but keyTaken_ stays true, so getKey and getKeyDown still read
      // false, and the later release is hidden too.
      keyTaken_[i] = keyDownTaken_[i] = textInputWanted_ && isTypingKey(k);
    }
    if (!down && keyHeld_[i]) {
      keyUp_[i] = true;
      // Has to be copied before the next line clears keyTaken_, or the game would see the release
      // of a key typed into a field.
      keyUpTaken_[i] = keyTaken_[i];
      keyTaken_[i] = false;
    }
    // Set last, since the edge tests above need the state from before this event.
    if (!repeat) keyHeld_[i] = down;
  });
}

std::string Input::clipboardText() const {
  if (sdl_)
    if (auto text = InputSdl::clipboardText()) return *text;
  // Reached without a window and also when SDL returns no text; setClipboardText fills this copy
  // in both kinds of run.
  return clipboard_;
}

void Input::setClipboardText(const std::string& utf8) {
  clipboard_ = utf8;
  if (sdl_) InputSdl::setClipboardText(utf8);
}

bool Input::getMouseButton(int b) const { return b >= 0 && b < kMouseButtonCount && mouseHeld_[b]; }
bool Input::getMouseButtonDown(int b) const { return b >= 0 && b < kMouseButtonCount && mouseDown_[b]; }
bool Input::getMouseButtonUp(int b) const { return b >= 0 && b < kMouseButtonCount && mouseUp_[b]; }

void Input::setMousePosition(Vec2 p) {
  feed([this, p] {
    if (p.x != mouse_.x || p.y != mouse_.y) record(pointEvent(ScriptEvent::Type::MouseMove, p));
    mouse_ = p;
  });
}

void Input::pressMouseButton(int b, bool down) {
  if (b < 0 || b >= kMouseButtonCount) return;
  feed([this, b, down] {
    record(event(ScriptEvent::Type::MouseButton, kMouseButtonNames[b], down));
    // An edge needs a change of state, so pressing a button that a touch already holds down does
    // not count as a second press.
    if (down && !mouseHeld_[b]) mouseDown_[b] = true;
    if (!down && mouseHeld_[b]) mouseUp_[b] = true;
    mouseHeld_[b] = down;
  });
}

void Input::scrollMouse(Vec2 notches) {
  feed([this, notches] {
    record(pointEvent(ScriptEvent::Type::MouseWheel, notches));
    // Adds up, unlike the pointer position, which is replaced: scrolls of 1 and 2 notches in one
    // frame read as 3.
    wheel_ += notches;
  });
}

void Input::touchDown(long long finger, Vec2 p) {
  feed([this, finger, p] {
    // Has to be asked before the insert, which would make the set non-empty.
    const bool first = fingers_.empty();
    fingers_.insert(finger);
    if (!first) return;
    primaryFinger_ = finger;
    // The move is recorded ahead of the press, so a replay presses where the finger landed and not
    // at the old pointer position.
    if (p.x != mouse_.x || p.y != mouse_.y) record(pointEvent(ScriptEvent::Type::MouseMove, p));
    record(event(ScriptEvent::Type::MouseButton, "left", true));
    mouse_ = p;
    if (!mouseHeld_[0]) mouseDown_[0] = true;
    mouseHeld_[0] = true;
  });
}

void Input::touchMove(long long finger, Vec2 p) {
  feed([this, finger, p] {
    // Also true when there is no primary finger, so such moves are ignored.
    if (primaryFinger_ != finger) return;
    if (p.x != mouse_.x || p.y != mouse_.y) record(pointEvent(ScriptEvent::Type::MouseMove, p));
    mouse_ = p;
  });
}

void Input::touchUp(long long finger) {
  feed([this, finger] {
    fingers_.erase(finger);
    if (primaryFinger_ != finger) return;
    // No remaining finger takes over. If fingers 1 and 2 are down and 1 lifts, 2 does not move the
    // pointer, and a finger 3 is not primary either; all have to lift first.
    primaryFinger_.reset();
    record(event(ScriptEvent::Type::MouseButton, "left", false));
    if (mouseHeld_[0]) mouseUp_[0] = true;
    mouseHeld_[0] = false;
  });
}

void Input::typeText(std::string_view utf8) {
  std::string clean = utf8::sanitize(utf8);
  // Text made up of control characters alone, such as a line break, ends up empty and adds no
  // step.
  if (clean.empty()) return;
  // The closure owns its cleaned copy, because it may run in the next frame, when the caller's
  // view may no longer be valid.
  feed([this, clean = std::move(clean)] {
    ScriptEvent e = event(ScriptEvent::Type::Text);
    e.text = clean;
    record(e);
    typedText_ += clean;
    // Joins text to the step before it unless that was a key, which keeps the order: "a", "b",
    // Left, "c" becomes "ab", Left, "c".
    if (!textEdits_.empty() && !textEdits_.back().key) textEdits_.back().text += clean;
    else textEdits_.push_back({clean, std::nullopt});
  });
}

// ---- named controls -----------------------------------------------------------------------------

void Input::warnUnknown(std::string_view what, std::string_view name) const {
  // insert reports true only for a new name, so reading it every frame logs once. Axes and buttons
  // share the set, so a name missing from both is reported for whichever is asked first.
  if (warned_.insert(std::string(name)).second)
    engine_.log().error("input: no " + std::string(what) + " named \"" + std::string(name) + "\" in input.json");
}

const Input::AxisState* Input::axis(std::string_view name) const {
  const auto it = axisIndex_.find(name);
  if (it == axisIndex_.end()) {
    warnUnknown("axis", name);
    return nullptr;
  }
  return &axes_[it->second];
}

const Input::ButtonState* Input::button(std::string_view name) const {
  const auto it = buttonIndex_.find(name);
  if (it == buttonIndex_.end()) {
    warnUnknown("button", name);
    return nullptr;
  }
  return &buttons_[it->second];
}

Input::Pad* Input::pad(int controller) {
  return controller >= 1 && controller <= kMaxControllers ? &pads_[controller - 1] : nullptr;
}

float Input::readRaw(const AxisState& a) const {
  // An override replaces the finished value, so neither invert nor the dead zone is applied to it.
  if (a.override) return *a.override;
  // Controllers count from 1, so this needs a configured number in 1..kMaxControllers.
  const Pad& p = pads_[a.config.controller - 1];
  float v = 0;
  if (a.config.axis) {
    v = p.axes[static_cast<std::size_t>(*a.config.axis)];
  } else {
    // The pair is summed, so pressing both buttons gives 0.
    if (a.config.negative && p.buttons[static_cast<std::size_t>(*a.config.negative)]) v -= 1;
    if (a.config.positive && p.buttons[static_cast<std::size_t>(*a.config.positive)]) v += 1;
  }
  if (a.config.invert) v = -v;
  return applyDeadZone(v, a.config.deadZone);
}

void Input::smoothAxes(float dt) {
  for (auto& a : axes_) {
    const float target = readRaw(a);
    if (!a.config.smooth) {
      a.smoothed = target;
      continue;
    }
    const float step = a.config.speed * dt;
    // Moves by at most one step and stops at the target. With speed 3 and dt 0.1 the step is 0.3,
    // so from 0 toward 1 it reads 0.3, 0.6, 0.9, 1.
    a.smoothed += std::clamp(target - a.smoothed, -step, step);
  }
}

float Input::getAxis(std::string_view name) const {
  const AxisState* a = axis(name);
  if (!a) return 0;
  // A smoothed axis changes only in beginFrame, while an unsmoothed one is read live and shows an
  // override fed earlier in the same frame.
  return a->config.smooth ? a->smoothed : readRaw(*a);
}

float Input::getAxisRaw(std::string_view name) const {
  const AxisState* a = axis(name);
  return a ? readRaw(*a) : 0;
}

bool Input::getButton(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->held;
}

bool Input::getButtonDown(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->down;
}

bool Input::getButtonUp(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->up;
}

int Input::controllerCount() const {
  return static_cast<int>(std::count_if(pads_.begin(), pads_.end(), [](const Pad& p) { return p.connected; }));
}

bool Input::setAxisOverride(std::string_view name, float value) {
  const auto it = axisIndex_.find(name);
  if (it == axisIndex_.end()) return false;
  const std::size_t i = it->second;
  // Infinities and NaN become 0 before the clamp, which would let NaN through.
  const float v = std::clamp(std::isfinite(value) ? value : 0.0f, -1.0f, 1.0f);
  feed([this, i, v] { axes_[i].override = v; });
  return true;
}

void Input::clearAxisOverride(std::string_view name) {
  const auto it = axisIndex_.find(name);
  if (it == axisIndex_.end()) return;
  const std::size_t i = it->second;
  feed([this, i] { axes_[i].override.reset(); });
}

bool Input::pressButton(std::string_view name, bool down) {
  const auto it = buttonIndex_.find(name);
  if (it == buttonIndex_.end()) return false;
  const std::size_t i = it->second;
  feed([this, i, down] {
    // Only the fed half changes; releasing here leaves the button held while the controller still
    // presses it.
    buttons_[i].fromFeed = down;
    buttons_[i].refresh();
  });
  return true;
}

// Reads the pad's stored state, so callers update pads_ first and pass a controller number already
// known to be in range. The loop does not stop at a match because several named buttons may use
// the same pad button.
void Input::controllerButtonChanged(int controller, PadButton b) {
  const Pad& p = pads_[controller - 1];
  for (auto& state : buttons_) {
    if (state.config.controller != controller || state.config.button != b) continue;
    state.fromController = p.buttons[static_cast<std::size_t>(b)];
    state.refresh();
  }
}

void Input::setControllerConnected(int controller, bool connected) {
  feed([this, controller, connected] {
    Pad* p = pad(controller);
    if (!p) return;
    p->connected = connected;
    if (connected) return;
    // A controller pulled out lets go of everything it held.
    p->axes.fill(0);
    // Cleared before the loop below, which passes the released state on and so gives held buttons
    // their up edge. A press made through pressButton stays held.
    p->buttons.fill(false);
    for (std::size_t b = 0; b < kPadButtonCount; ++b) controllerButtonChanged(controller, static_cast<PadButton>(b));
  });
}

void Input::setControllerAxis(int controller, PadAxis a, float value) {
  if (a >= PadAxis::Count) return;
  feed([this, controller, a, value] {
    if (Pad* p = pad(controller)) p->axes[static_cast<std::size_t>(a)] = std::clamp(value, -1.0f, 1.0f);
  });
}

void Input::pressControllerButton(int controller, PadButton b, bool down) {
  if (b >= PadButton::Count) return;
  feed([this, controller, b, down] {
    Pad* p = pad(controller);
    if (!p) return;
    // Stored before the call below, which reads it back from the pad.
    p->buttons[static_cast<std::size_t>(b)] = down;
    controllerButtonChanged(controller, b);
  });
}

}  // namespace pz
