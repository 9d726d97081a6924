/*
 * Turns keyboard keys into names and names back into keys through one table indexed by the key's
 * number, so both directions agree only while the table and the enum keep the same order.
 */
#include "engine/input/key.h"

#include <array>

namespace pz {

namespace {

// In the order of the enum, so a key's name is kNames[key].
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "0",
    "1",
    "2",
    "3",
    "4",
    "5",
    "6",
    "7",
    "8",
    "9",
    "Space",
    "Escape",
    "Return",
    "Backspace",
    "Tab",
    "Delete",
    "Insert",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Left",
    "Right",
    "Up",
    "Down",
    "LeftShift",
    "RightShift",
    "LeftCtrl",
    "RightCtrl",
    "LeftAlt",
    "RightAlt",
    "CapsLock",
    "BackQuote",
    "Minus",
    "Equals",
    "LeftBracket",
    "RightBracket",
    "Backslash",
    "Semicolon",
    "Quote",
    "Comma",
    "Period",
    "Slash",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
    "Keypad0",
    "Keypad1",
    "Keypad2",
    "Keypad3",
    "Keypad4",
    "Keypad5",
    "Keypad6",
    "Keypad7",
    "Keypad8",
    "Keypad9",
    "KeypadEnter",
    "KeypadPlus",
    "KeypadMinus",
    "KeypadMultiply",
    "KeypadDivide",
    "KeypadPeriod",
};

}  // namespace

// Compares the whole name, case included, with the entries in turn: "A" matches at 0 and "0" at
// 26, after the letters, which is Key::Digit0. "a" or an empty name matches nothing and gives
// nullopt.
std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) return static_cast<Key>(i);
  return std::nullopt;
}

std::string_view keyName(Key key) {
  const auto i = static_cast<std::size_t>(key);
  // Key::Count, or a larger number cast to Key, would index past the table's end, so it gets an
  // empty name.
  return i < kNames.size() ? kNames[i] : std::string_view{};
}

}  // namespace pz
