/*
 * Steps through UTF-8 text by code point, using byte offsets. sequenceLength is the strict check
 * behind sanitize, next and length: the first drops a byte it rejects, the other two count it as
 * one unit, so malformed text still moves them forward.
 */
#include "engine/input/utf8.h"

namespace pz::utf8 {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::size_t sequenceLength(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  std::size_t n;
  char32_t cp;
  if (c < 0x80) return 1;
  // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they are not accepted as lead
  // bytes.
  if (c >= 0xC2 && c <= 0xDF) { n = 2; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { n = 3; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { n = 4; cp = c & 0x07; }
  else return 0;
  if (i + n > s.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (!continuation(b(k))) return 0;
    // For E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
    cp = (cp << 6) | (b(k) & 0x3F);
  }
  if (n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return 0;
  if (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) return 0;
  return n;
}

std::string sanitize(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = sequenceLength(s, i);
    if (n == 0) { ++i; continue; }
    const auto c = static_cast<unsigned char>(s[i]);
    // Tab and newline are control characters too, so they are dropped.
    if (!(n == 1 && (c < 0x20 || c == 0x7F))) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

std::size_t previous(std::string_view s, std::size_t pos) {
  if (pos > s.size()) pos = s.size();
  if (pos == 0) return 0;
  // Backs over at most three continuation bytes, the most one sequence holds.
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
