#pragma once
// The input configuration (content/input.json): named axes and buttons read from game
// controllers. Controller 1 is the first connected controller, up to kMaxControllers.
//
//   { "axes": [
//       { "name": "Horizontal Controller", "controller": 1, "axis": "leftx", "deadZone": 0.2, "speed": 8 },
//       { "name": "Vertical Controller", "controller": 1, "axis": "lefty", "invert": true },
//       { "name": "DPad H", "controller": 1, "negative": "dpleft", "positive": "dpright" } ],
//     "buttons": [ { "name": "(A) Controller", "controller": 1, "button": "a" } ] }
//
// An axis reads either a stick or trigger ("axis") or a pair of buttons ("negative", "positive",
// giving -1, 0 or 1). Stick axes are smoothed by default: the value moves toward the stick at
// "speed" units per second of real time. "smooth": false reads the axis raw; button pairs are
// never smoothed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pz {

constexpr int kMaxControllers = 3;

/// A controller's analog inputs (sticks -1..1, right and down positive as the device reports
/// them; triggers 0..1).
enum class PadAxis { LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight, Count };
/// A controller's buttons, by position on a standard pad (A is the bottom face button).
enum class PadButton {
  A,
  B,
  X,
  Y,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DPadUp,
  DPadDown,
  DPadLeft,
  DPadRight,
  Count
};
constexpr std::size_t kPadAxisCount = static_cast<std::size_t>(PadAxis::Count);
constexpr std::size_t kPadButtonCount = static_cast<std::size_t>(PadButton::Count);

/// "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger".
std::optional<PadAxis> padAxisFromName(std::string_view name);
/// "a", "b", "x", "y", "back", "guide", "start", "leftstick", "rightstick", "leftshoulder",
/// "rightshoulder", "dpup", "dpdown", "dpleft", "dpright".
std::optional<PadButton> padButtonFromName(std::string_view name);

struct AxisConfig {
  std::string name;
  int controller = 1;                 ///< 1 to kMaxControllers
  std::optional<PadAxis> axis;        ///< analog source
  std::optional<PadButton> negative;  ///< digital source: held gives -1
  std::optional<PadButton> positive;  ///< digital source: held gives +1
  float deadZone = 0.19f;             ///< readings closer to 0 than this count as 0
  float speed = 10;                   ///< smoothing: units per second the value moves
  bool smooth = true;                 ///< false: getAxis reads like getAxisRaw
  bool invert = false;                ///< negates the reading (sticks report down as +)
};

struct ButtonConfig {
  std::string name;
  int controller = 1;
  PadButton button = PadButton::A;
};

struct InputConfig {
  std::vector<AxisConfig> axes;
  std::vector<ButtonConfig> buttons;

  /// Parses input.json's text; on a fault returns nothing and error names the JSON path.
  static std::optional<InputConfig> parse(const std::string& json, std::string& error);
};

}  // namespace pz
