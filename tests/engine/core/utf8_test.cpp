// UTF-8: what counts as one character, so typed text, wrapping and save files agree.
#include <gtest/gtest.h>

#include "engine/core/utf8.h"

namespace pz::test {
namespace {

TEST(Utf8, SequenceLengthsAndRefusals) {
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t length;  // 0: not valid here
  };
  const Case cases[] = {
      {"ASCII", "a", 1},
      {"two bytes", "\xC3\xA9", 2},
      {"three bytes", "\xE2\x82\xAC", 3},
      {"four bytes", "\xF0\x9F\x98\x80", 4},
      {"overlong slash", "\xC0\xAF", 0},
      {"overlong three bytes", "\xE0\x80\xAF", 0},
      {"surrogate", "\xED\xA0\x80", 0},
      {"past U+10FFFF", "\xF4\x90\x80\x80", 0},
      {"cut short", "\xE2\x82", 0},
      {"lone continuation", "\x80", 0},
      {"lead then ASCII",
       "\xC3"
       "a",
       0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8::sequenceLength(c.bytes, 0), c.length) << c.what;
    EXPECT_EQ(utf8::valid(c.bytes), c.length == c.bytes.size()) << c.what;
  }
  EXPECT_EQ(utf8::decode("\xE2\x82\xAC", 0)->codePoint, U'\u20AC');
}

TEST(Utf8, EditingMovesByWholeCharacters) {
  const std::string text =
      "a\xC3\xA9\xF0\x9F\x98\x80"
      "b";  // a é 😀 b
  EXPECT_EQ(utf8::length(text), 4u);
  EXPECT_EQ(utf8::next(text, 1), 3u);
  EXPECT_EQ(utf8::next(text, 3), 7u);
  EXPECT_EQ(utf8::previous(text, 7), 3u);
  EXPECT_EQ(utf8::previous(text, 3), 1u);
  EXPECT_EQ(utf8::next("\xC3"
                       "a",
                       0),
            1u);  // a broken lead byte is one step, never two
  EXPECT_EQ(utf8::sanitize("a\tb\xFF\xC3\xA9\x7F"), "ab\xC3\xA9");
}

}  // namespace
}  // namespace pz::test
