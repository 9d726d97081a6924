#pragma once
// Input: the keyboard, the mouse or touch, up to three game controllers and text typed for an
// input field, read once per frame at the start of the frame.
//
// Two paths feed it, and both go through the same calls (pressKey, pressMouseButton, ...), so a
// press from a script and a press from the device look alike: "went down this frame" is true in
// exactly the frame the press joined. A feed call made between frames (tests, the script player
// when it runs before Input) joins the next frame; one made during Input's beginFrame..endFrame
// joins the current frame.
//
// The window's events come from SDL's event queue in beginFrame (not in headless runs, where only
// scripts and code feed input). Window events go to the drawing system, the window's close
// button quits the game, F11 toggles fullscreen.

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/system.h"
#include "engine/input/input_config.h"
#include "engine/input/key.h"

namespace pz {

class Engine;
class InputRecorder;
struct ScriptEvent;
class InputSdl;

/// Mouse buttons: 0 left (primary; also the first touch), 1 right, 2 middle, 3 and 4 side buttons.
constexpr int kMouseButtonCount = 5;

/// One editing step typed this frame for a text field, in the order typed: either text (UTF-8)
/// or an editing key (Backspace, Delete, Return, KeypadEnter, Escape, Left, Right, Home, End, and
/// A, C, V, X while Ctrl is held), including the keyboard's auto-repeats.
struct TextEdit {
  std::string text;
  std::optional<Key> key;
  bool shift = false;  ///< a Shift key was held with the key (selecting)
  bool ctrl = false;   ///< a Ctrl key was held with the key (clipboard, select all)
};

class Input : public System {
 public:
  /// Reads the configuration from the data folder's input.json (a missing or bad file is one error
  /// line and no named controls) and, unless headless, opens SDL's controller and event handling.
  explicit Input(Engine& engine);
  ~Input() override;
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // -- keyboard --------------------------------------------------------------------------------
  // While an input field has keyboard focus the keys belong to it: every key a field types or
  // edits with (all but Tab) reads as not held and not pressed, and a key pressed while typing
  // stays hidden until it is released, even when focus goes in between (the Return that ends
  // editing starts nothing). A key held from before typing began still reports its release, so a
  // hold the game started can end. Tab, which no one-line field uses, reaches the game always.
  bool getKey(Key key) const;      ///< held
  bool getKeyDown(Key key) const;  ///< went down this frame
  bool getKeyUp(Key key) const;    ///< went up this frame
  /// True while an input field has keyboard focus: the one question every key handler relies on.
  bool typing() const { return textInputWanted_; }

  // -- mouse and touch -------------------------------------------------------------------------
  /// Held; button 0 is the primary button. Out-of-range buttons read false.
  bool getMouseButton(int button) const;
  bool getMouseButtonDown(int button) const;
  bool getMouseButtonUp(int button) const;
  /// The pointer in window pixels, origin top-left, y down.
  Vec2 mousePosition() const { return mouse_; }
  /// Wheel movement this frame in notches; +y is away from the user, +x to the right.
  Vec2 mouseWheel() const { return wheel_; }
  /// Fingers on the screen now.
  int touchCount() const { return static_cast<int>(fingers_.size()); }

  // -- named controls of input.json (game controllers) -----------------------------------------
  /// Smoothed axis value in -1..1 (raw for axes configured without smoothing). An unknown name is
  /// one error line (the first time) and reads 0.
  float getAxis(std::string_view name) const;
  /// The axis without smoothing, dead zone applied: -1, 0 or 1 for button pairs.
  float getAxisRaw(std::string_view name) const;
  bool getButton(std::string_view name) const;      ///< held
  bool getButtonDown(std::string_view name) const;  ///< went down this frame
  bool getButtonUp(std::string_view name) const;    ///< went up this frame
  bool hasAxis(std::string_view name) const { return axisIndex_.count(name) > 0; }
  bool hasButton(std::string_view name) const { return buttonIndex_.count(name) > 0; }
  /// Game controllers connected now (at most kMaxControllers are used).
  int controllerCount() const;

  // -- text ------------------------------------------------------------------------------------
  /// Text typed this frame, UTF-8 (all text steps of textEdits() joined).
  const std::string& typedText() const { return typedText_; }
  const std::vector<TextEdit>& textEdits() const { return textEdits_; }
  /// Asks the platform for text input (on-screen keyboard, input method) while a field is focused.
  void setTextInputActive(bool on) { textInputWanted_ = on; }
  bool textInputActive() const { return textInputWanted_; }
  /// The clipboard's text: the system's in runs with a window, one kept by this Input otherwise
  /// (headless runs and tests), so copy and paste work alike in both.
  std::string clipboardText() const;
  void setClipboardText(const std::string& utf8);

  // -- feeding (devices, scripts, tests) -------------------------------------------------------
  /// A key went down or up. repeat: the keyboard's auto-repeat of a held key (no new down edge,
  /// but one more editing step for text fields).
  void pressKey(Key key, bool down, bool repeat = false);
  void setMousePosition(Vec2 windowPixels);
  void pressMouseButton(int button, bool down);
  void scrollMouse(Vec2 notches);
  /// A finger touched, moved or left the screen. The first finger down (while no other is down)
  /// is the primary button and moves the pointer; other fingers only count in touchCount().
  void touchDown(long long finger, Vec2 windowPixels);
  void touchMove(long long finger, Vec2 windowPixels);
  void touchUp(long long finger);
  /// Text typed (UTF-8); invalid bytes are dropped.
  void typeText(std::string_view utf8);
  /// getAxisRaw(name) reads value (clamped to -1..1) instead of the controller until cleared;
  /// getAxis moves toward it as it would toward the stick. False (and nothing changes) for an
  /// unknown name; the caller reports it.
  bool setAxisOverride(std::string_view name, float value);
  void clearAxisOverride(std::string_view name);
  /// Holds or releases a named button on top of the controller; false for an unknown name.
  bool pressButton(std::string_view name, bool down);
  /// Controller-level feed, as the device reports it (controller 1..kMaxControllers).
  void setControllerConnected(int controller, bool connected);
  void setControllerAxis(int controller, PadAxis axis, float value);
  void pressControllerButton(int controller, PadButton button, bool down);

  // -- configuration ---------------------------------------------------------------------------
  void setConfig(InputConfig config);
  const InputConfig& config() const { return config_; }

  // -- the frame -------------------------------------------------------------------------------
  void beginFrame(Engine& engine) override;
  void endFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  /// Records this run's input from now on (engine's config.recordFile does it from the start).
  void startRecording(const std::filesystem::path& file);

 private:
  struct Pad {
    bool connected = false;
    std::array<float, kPadAxisCount> axes{};
    std::array<bool, kPadButtonCount> buttons{};
  };
  struct AxisState {
    AxisConfig config;
    std::optional<float> override;
    float smoothed = 0;
  };
  struct ButtonState {
    ButtonConfig config;
    bool fromController = false;
    bool fromFeed = false;
    bool held = false, down = false, up = false;
    void refresh();
  };

  /// Runs fn now while the frame is open, else at the start of the next frame.
  void feed(std::function<void()> fn);
  void openFrame();
  void smoothAxes(float dt);
  float readRaw(const AxisState& a) const;
  const AxisState* axis(std::string_view name) const;
  const ButtonState* button(std::string_view name) const;
  void controllerButtonChanged(int controller, PadButton button);
  void warnUnknown(std::string_view what, std::string_view name) const;
  Pad* pad(int controller);
  /// Hands an applied event to the recorder, stamped with the frame it joined.
  void record(ScriptEvent e);
  void recordNamedControls();

  Engine& engine_;
  InputConfig config_;
  std::unique_ptr<InputSdl> sdl_;  // null in headless runs
  bool frameOpen_ = false;
  std::vector<std::function<void()>> pending_;

  bool hiddenByTyping(Key key) const;

  std::array<bool, kKeyCount> keyHeld_{}, keyDown_{}, keyUp_{};
  // keyTaken_: pressed while typing, until released; keyDownTaken_, keyUpTaken_: such a press or
  // release this frame (a tap within one frame is taken whole).
  std::array<bool, kKeyCount> keyTaken_{}, keyDownTaken_{}, keyUpTaken_{};
  std::array<bool, kMouseButtonCount> mouseHeld_{}, mouseDown_{}, mouseUp_{};
  Vec2 mouse_{}, wheel_{};
  std::set<long long> fingers_;
  std::optional<long long> primaryFinger_;
  std::string typedText_;
  std::vector<TextEdit> textEdits_;
  bool textInputWanted_ = false;
  std::string clipboard_;

  std::array<Pad, kMaxControllers> pads_{};
  std::vector<AxisState> axes_;
  std::vector<ButtonState> buttons_;
  std::map<std::string, std::size_t, std::less<>> axisIndex_, buttonIndex_;
  mutable std::set<std::string, std::less<>> warned_;

  std::unique_ptr<InputRecorder> recorder_;  // null unless recording
  std::vector<float> recordedAxes_;          // the raw axis values the recording holds
};

}  // namespace pz
