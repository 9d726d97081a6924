#pragma once
// Keyboard keys by name. The names are the ones input scripts and content use ("A", "0", "Space",
// "LeftShift", "F11"); letters and digits follow the keyboard layout's labels, the rest are fixed
// keys.

#include <cstddef>
#include <optional>
#include <string_view>

namespace pz {

enum class Key : unsigned char {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Escape, Return, Backspace, Tab, Delete, Insert, Home, End, PageUp, PageDown,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt, CapsLock,
  BackQuote, Minus, Equals, LeftBracket, RightBracket, Backslash, Semicolon, Quote, Comma, Period, Slash,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadEnter, KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod,
  Count  ///< not a key: the number of keys
};

constexpr std::size_t kKeyCount = static_cast<std::size_t>(Key::Count);

/// The key with this exact name ("A", "7", "Space", "RightAlt"), or nothing.
std::optional<Key> keyFromName(std::string_view name);
/// The name of a key ("" for Key::Count).
std::string_view keyName(Key key);

}  // namespace pz
