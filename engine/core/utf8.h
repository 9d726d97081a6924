#pragma once
// UTF-8 text as the engine handles it: cleaning what the keyboard, a script or a file delivers,
// and moving by whole characters (code points) so editing and wrapping never split one. Every
// place that reads UTF-8 goes through here or through utfcpp directly, so all of them agree on
// what is valid.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pz::utf8 {

/// Length in bytes of the valid sequence at s[i], or 0 when the bytes there are not valid UTF-8
/// (overlong forms, surrogates and values above U+10FFFF are not valid).
std::size_t sequenceLength(std::string_view s, std::size_t i);
/// The code point of the valid sequence at s[i] and its length in bytes, or nullopt.
struct Decoded {
  char32_t codePoint;
  std::size_t length;
};
std::optional<Decoded> decode(std::string_view s, std::size_t i);
/// True when all of s is valid UTF-8.
bool valid(std::string_view s);
/// The valid UTF-8 of s without control characters (below U+0020, U+007F); other bytes dropped.
std::string sanitize(std::string_view s);
/// The byte index where the character before pos starts (0 at the start).
std::size_t previous(std::string_view s, std::size_t pos);
/// The byte index just after the character at pos (s.size() at the end); a byte that starts no
/// valid character counts as one.
std::size_t next(std::string_view s, std::size_t pos);
/// The number of characters in valid UTF-8 text.
std::size_t length(std::string_view s);

}  // namespace pz::utf8
