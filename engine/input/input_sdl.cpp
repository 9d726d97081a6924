/*
 * Feeds SDL's events into Input and keeps the table of open game controllers. Each pump drains the
 * SDL queue; handle translates an event into the engine's own keys, buttons, axes and pixel
 * positions and calls the matching Input method, after which the drawing system sees the same
 * event. Controllers live in fixed slots: pads_ holds the open handle and ids_ the SDL instance
 * id, and a slot's index plus one is the controller number Input knows. The clipboard and text
 * input functions do nothing until SDL's video subsystem is running.
 */
#include "engine/input/input_sdl.h"

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"

namespace pz {

namespace {

// Used for both starting and quitting: SDL counts subsystem starts, so the two masks must stay the
// same for the counts to balance.
constexpr Uint32 kSubsystems = SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS;

// Spelled out as a switch so that PadAxis does not depend on SDL's numbering; an axis without a
// counterpart gives nothing and its event is dropped.
std::optional<PadAxis> padAxisFromSdl(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY: return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX: return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY: return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return PadAxis::TriggerLeft;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return PadAxis::TriggerRight;
    default: return std::nullopt;
  }
}

std::optional<PadButton> padButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
    default: return std::nullopt;
  }
}

// SDL numbers the middle button before the right one, but here right is 1 and middle is 2, so
// subtracting one from SDL's number would swap them. Other buttons give -1.
int mouseButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

}  // namespace

// Works on keycodes, which follow the keyboard layout, and not on physical key positions.
std::optional<Key> InputSdl::keyFromSdl(SDL_Keycode sym) {
  // These four ranges are consecutive in SDL, so an offset is enough as long as the Key
  // enumerators run in the same order without gaps. SDLK_c lies 2 after SDLK_a and becomes Key::A
  // + 2.
  if (sym >= SDLK_a && sym <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (sym - SDLK_F1));
  // SDL places keypad 0 after keypad 9, so it falls outside this range and has its own case below.
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<Key>(static_cast<int>(Key::Keypad1) + (sym - SDLK_KP_1));
  switch (sym) {
    case SDLK_SPACE: return Key::Space;
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_MODE: return Key::RightAlt;  // AltGr on many layouts
    case SDLK_CAPSLOCK: return Key::CapsLock;
    case SDLK_BACKQUOTE: return Key::BackQuote;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_LEFTBRACKET: return Key::LeftBracket;
    case SDLK_RIGHTBRACKET: return Key::RightBracket;
    case SDLK_BACKSLASH: return Key::Backslash;
    case SDLK_SEMICOLON: return Key::Semicolon;
    case SDLK_QUOTE: return Key::Quote;
    case SDLK_COMMA: return Key::Comma;
    case SDLK_PERIOD: return Key::Period;
    case SDLK_SLASH: return Key::Slash;
    case SDLK_KP_0: return Key::Keypad0;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_KP_PLUS: return Key::KeypadPlus;
    case SDLK_KP_MINUS: return Key::KeypadMinus;
    case SDLK_KP_MULTIPLY: return Key::KeypadMultiply;
    case SDLK_KP_DIVIDE: return Key::KeypadDivide;
    case SDLK_KP_PERIOD: return Key::KeypadPeriod;
    default: return std::nullopt;
  }
}

// If the start fails, ready_ stays false and close() has nothing to undo. pump() can still deliver
// keyboard and mouse events when another part of the program has started SDL's events.
InputSdl::InputSdl(Input& input, Engine& engine) : input_(input) {
  // Touch is read as touch; SDL's copies of it as mouse events are skipped in handle().
  if (SDL_InitSubSystem(kSubsystems) != 0) {
    engine.log().error(std::string("input: no game controllers: ") + SDL_GetError());
    return;
  }
  ready_ = true;
  SDL_GameControllerEventState(SDL_ENABLE);
  // Controllers already plugged in arrive as SDL_CONTROLLERDEVICEADDED events on the first pump.
}

InputSdl::~InputSdl() { close(); }

// Called by the destructor and possibly earlier by the owner; clearing ready_ first makes a second
// call return at once, so the subsystems are released only once.
void InputSdl::close() {
  if (!ready_) return;
  ready_ = false;
  // SDL may already have been shut down by the drawing system; its controllers went with it then.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER))
    for (auto*& pad : pads_)
      if (pad) SDL_GameControllerClose(pad);
  // Cleared whether or not the handles were closed here, because they are dangling in both cases.
  pads_.fill(nullptr);
  SDL_QuitSubSystem(kSubsystems);
}

// Tests the handle before the id because ids_ is not cleared when a controller leaves. SDL's
// instance ids start at 0, the same value an unused ids_ entry holds, so the id alone could match
// an empty slot.
int InputSdl::slotOf(SDL_JoystickID id) const {
  for (int i = 0; i < kMaxControllers; ++i)
    if (pads_[i] && ids_[i] == id) return i + 1;
  return 0;
}

// Takes a device index, which is only a position in SDL's current device list and can shift as
// devices come and go; the lasting instance id is what gets stored.
void InputSdl::addController(int deviceIndex, Engine& engine) {
  if (!SDL_IsGameController(deviceIndex)) return;
  if (slotOf(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;  // already open
  // Takes the lowest free slot, and connected controllers keep their numbers: with 1 and 3 in use,
  // a new one becomes 2.
  int slot = 0;
  while (slot < kMaxControllers && pads_[slot]) ++slot;
  // SDL may return null here, hence the "?" in the log lines.
  const char* name = SDL_GameControllerNameForIndex(deviceIndex);
  if (slot == kMaxControllers) {
    engine.log().info(std::string("input: controller ignored, ") + std::to_string(kMaxControllers) +
                      " are in use: " + (name ? name : "?"));
    return;
  }
  SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
  if (!pad) {
    engine.log().error(std::string("input: cannot open controller: ") + SDL_GetError());
    return;
  }
  // The slot is filled only after a successful open, so a failed one leaves it free for the next
  // controller.
  pads_[slot] = pad;
  ids_[slot] = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
  input_.setControllerConnected(slot + 1, true);
  engine.log().info("input: controller " + std::to_string(slot + 1) + " connected: " + (name ? name : "?"));
}

// Takes an instance id, unlike addController. An id that holds no slot is ignored; otherwise
// nulling the handle frees the slot for reuse.
void InputSdl::removeController(SDL_JoystickID id, Engine& engine) {
  const int slot = slotOf(id);
  if (!slot) return;
  SDL_GameControllerClose(pads_[slot - 1]);
  pads_[slot - 1] = nullptr;
  input_.setControllerConnected(slot, false);
  engine.log().info("input: controller " + std::to_string(slot) + " disconnected");
}

// Scales by the ratio of drawing size to window size: in a window 800 points wide drawn at 1600
// pixels, x = 400 becomes 400 * 1600 / 800 = 800. Without a window, a drawing system or a positive
// window size the point is returned unscaled, which also avoids dividing by zero.
Vec2 InputSdl::pointsToPixels(Vec2 points, SDL_Window* window, Engine& engine) const {
  RenderSystem* render = engine.get<RenderSystem>();
  if (!window || !render) return points;
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (w <= 0 || h <= 0) return points;
  const Vec2 pixels = render->windowSize();
  return {points.x * pixels.x / w, points.y * pixels.y / h};
}

// SDL gives finger positions as fractions of the window, so they are first scaled to points and
// then to pixels: 0.25 across that same window is 200 points, or 400 pixels.
Vec2 InputSdl::fingerToWindow(const SDL_TouchFingerEvent& f, Engine& engine) const {
  SDL_Window* window = SDL_GetWindowFromID(f.windowID);
  // The event may not name a live window; the drawing system's window then stands in.
  if (!window)
    if (RenderSystem* render = engine.get<RenderSystem>()) window = render->window();
  if (!window) return {f.x, f.y};
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return pointsToPixels({f.x * w, f.y * h}, window, engine);
}

void InputSdl::pump(Engine& engine) {
  // Looked up on every call and not stored, so a drawing system that appears or goes away between
  // pumps is noticed.
  RenderSystem* render = engine.get<RenderSystem>();
  if (render && !render->eventPumpClaimed()) render->claimEventPump();
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    // Input gets the event before the drawing system does. With no drawing system, the quit
    // request has to be handled here.
    handle(e, engine);
    // The drawing system acts on window events, the close button and F11.
    if (render) render->handleWindowEvent(e);
    else if (e.type == SDL_QUIT) engine.quit();
  }
}

void InputSdl::handle(const SDL_Event& e, Engine& engine) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Auto-repeat is passed along as a flag, so Input can tell a held key from a fresh press.
      // Keys without a Key value are dropped.
      if (auto key = keyFromSdl(e.key.keysym.sym)) input_.pressKey(*key, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_TEXTINPUT: input_.typeText(e.text.text); break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID)
        input_.setMousePosition(
            pointsToPixels({float(e.motion.x), float(e.motion.y)}, SDL_GetWindowFromID(e.motion.windowID), engine));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // The position is updated before the press, so the click is registered where it happened
      // even if no motion event came first.
      input_.setMousePosition(
          pointsToPixels({float(e.button.x), float(e.button.y)}, SDL_GetWindowFromID(e.button.windowID), engine));
      input_.pressMouseButton(mouseButtonFromSdl(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With flipped ("natural") scrolling SDL reports the opposite sign; multiplying by -1 gives
      // the same direction on every setup, so a flipped -1 arrives as 1.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      input_.scrollMouse({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
      break;
    }
    case SDL_FINGERDOWN:
      input_.touchDown(static_cast<long long>(e.tfinger.fingerId), fingerToWindow(e.tfinger, engine));
      break;
    case SDL_FINGERMOTION:
      input_.touchMove(static_cast<long long>(e.tfinger.fingerId), fingerToWindow(e.tfinger, engine));
      break;
    case SDL_FINGERUP: input_.touchUp(static_cast<long long>(e.tfinger.fingerId)); break;
    // The field "which" means different things in these two events: a device index when added, an
    // instance id when removed.
    case SDL_CONTROLLERDEVICEADDED: addController(e.cdevice.which, engine); break;
    case SDL_CONTROLLERDEVICEREMOVED: removeController(e.cdevice.which, engine); break;
    case SDL_CONTROLLERAXISMOTION:
      // Slot 0 means the controller is not one of ours and the event is dropped. SDL's 16-bit
      // reading is divided by its maximum, so 32767 becomes 1.0 and 16384 about 0.5.
      if (const int slot = slotOf(e.caxis.which))
        if (auto axis = padAxisFromSdl(e.caxis.axis)) input_.setControllerAxis(slot, *axis, e.caxis.value / 32767.0f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (const int slot = slotOf(e.cbutton.which))
        if (auto button = padButtonFromSdl(e.cbutton.button))
          input_.pressControllerButton(slot, *button, e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    default: break;
  }
}

std::optional<std::string> InputSdl::clipboardText() {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return std::nullopt;
  char* text = SDL_GetClipboardText();  // "" (not null) when the clipboard holds no text
  if (!text) return std::nullopt;
  // Copied because SDL allocated the buffer and it must be given back with SDL_free.
  std::string out(text);
  SDL_free(text);
  return out;
}

// Before the video subsystem is up the text is dropped without an error.
void InputSdl::setClipboardText(const std::string& utf8) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetClipboardText(utf8.c_str());
}

void InputSdl::syncTextInput(bool wanted) {
  // Text input needs the video subsystem; until the window exists there is nothing to switch.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  // textInputOn_ starts empty, which equals neither true nor false, so the first call gets through
  // to SDL even when wanted is false; SDL may have text input on from the start. Later calls act
  // only on a change, which makes calling this every frame cheap.
  if (textInputOn_ == wanted) return;
  textInputOn_ = wanted;
  if (wanted) SDL_StartTextInput();
  else SDL_StopTextInput();
}

}  // namespace pz
