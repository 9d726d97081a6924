#pragma once
// The SDL side of Input: the event pump and the game controllers (hot-plugged, up to
// kMaxControllers). Exists only in runs with a window; headless runs read no devices.

#include <array>
#include <optional>
#include <string>

#include <SDL.h>

#include "engine/core/math.h"
#include "engine/input/input_config.h"
#include "engine/input/key.h"

namespace pz {

class Engine;
class Input;

class InputSdl {
 public:
  /// Starts SDL's controller and event handling; failure is one error line and no controllers.
  InputSdl(Input& input, Engine& engine);
  ~InputSdl();
  InputSdl(const InputSdl&) = delete;
  InputSdl& operator=(const InputSdl&) = delete;

  /// Reads every queued SDL event into the Input and hands each to the drawing system.
  void pump(Engine& engine);
  /// Starts or stops SDL text input to match what the focused widget wants.
  void syncTextInput(bool wanted);
  /// Closes the controllers and SDL's controller handling (idempotent).
  void close();

  /// The system clipboard's text; nothing before the window's video subsystem is up.
  static std::optional<std::string> clipboardText();
  static void setClipboardText(const std::string& utf8);

  /// The key for an SDL key, or nothing for keys the game has no name for.
  static std::optional<Key> keyFromSdl(SDL_Keycode sym);

 private:
  void handle(const SDL_Event& e, Engine& engine);
  void addController(int deviceIndex, Engine& engine);
  void removeController(SDL_JoystickID id, Engine& engine);
  int slotOf(SDL_JoystickID id) const;  ///< 1-based controller number, 0 when not ours
  Vec2 fingerToWindow(const SDL_TouchFingerEvent& f, Engine& engine) const;
  /// Window points (SDL's mouse units) to drawing pixels, which differ on high-density screens.
  Vec2 pointsToPixels(Vec2 points, SDL_Window* window, Engine& engine) const;

  Input& input_;
  bool ready_ = false;
  std::optional<bool> textInputOn_;
  std::array<SDL_GameController*, kMaxControllers> pads_{};
  std::array<SDL_JoystickID, kMaxControllers> ids_{};
};

}  // namespace pz
