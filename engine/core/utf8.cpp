/*
 * Steps through and cleans UTF-8 on top of utfcpp. decode does the validating for single
 * characters, and sequenceLength, sanitize, next and length build on it, so a byte it rejects is
 * handled as a one-byte step.
 */
#include "engine/core/utf8.h"

#include <utf8.h>

namespace pz::utf8 {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::optional<Decoded> decode(std::string_view s, std::size_t i) {
  if (i >= s.size()) return std::nullopt;
  if (static_cast<unsigned char>(s[i]) < 0x80) return Decoded{static_cast<char32_t>(s[i]), 1};
  auto it = s.begin() + static_cast<std::ptrdiff_t>(i);
  const auto start = it;
  try {
    const char32_t cp = ::utf8::next(it, s.end());
    return Decoded{cp, static_cast<std::size_t>(it - start)};
  } catch (const ::utf8::exception&) {
    return std::nullopt;
  }
}

std::size_t sequenceLength(std::string_view s, std::size_t i) {
  const auto d = decode(s, i);
  return d ? d->length : 0;
}

bool valid(std::string_view s) { return ::utf8::is_valid(s.begin(), s.end()); }

std::string sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    // Skipping a single byte, not the rest of the string, lets decoding pick up again at the next
    // valid character.
    if (n == 0) {
      ++i;
      continue;
    }
    const auto c = static_cast<unsigned char>(s[i]);
    if (!(n == 1 && (c < 0x20 || c == 0x7F))) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

// Looks at raw bytes only, stepping back over continuation bytes for at most four bytes in all. In
// "a€" (61 E2 82 AC) from pos 4 it passes AC and 82 and returns 1, where E2 starts.
std::size_t previous(std::string_view s, std::size_t pos) {
  if (pos > s.size()) pos = s.size();
  if (pos == 0) return 0;
  std::size_t i = pos - 1;
  while (i > 0 && continuation(static_cast<unsigned char>(s[i])) && pos - i < 4) --i;
  return i;
}

std::size_t next(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  const std::size_t n = sequenceLength(s, pos);
  return pos + (n ? n : 1);
}

std::size_t length(std::string_view s) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < s.size(); i = next(s, i)) ++count;
  return count;
}

}  // namespace pz::utf8
