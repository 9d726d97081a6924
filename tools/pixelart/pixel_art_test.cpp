/*
 * Checks the palette parser, the sprite parser, the outline pass and the enlarger against small
 * inputs written in the code. The sprite tests read their colours from one short palette text,
 * which goes through the palette parser first, so a fault there shows up in them too. Refusal
 * tests run a table of bad texts and look for a fragment of the message, while the picture tests
 * build images directly and look at chosen pixels.
 */
#include "pixel_art.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace pz::pixelart;

// Six-digit colours are expected to come out with alpha 255; glass has eight digits, so its alpha
// is 0x80 = 128.
const char* const paletteText =
    "# test palette\n"
    "outline #101020\n"
    "white   #ffffff\n"
    "red     #ff0000\n"
    "glass   #00ff0080\n";

Palette testPalette() { return parsePalette(paletteText, "palette.txt"); }

TEST(PixelArtPalette, ReadsNamesAndColours) {
  const Palette palette = testPalette();
  EXPECT_EQ(palette.colours.at("red"), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(palette.colours.at("glass"), (Rgba{0, 255, 0, 128}));
}

TEST(PixelArtPalette, RefusesBadFilesWithTheLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Each bad line is counted from 1. The last case has no single bad line, so its fragment gives
  // only the message.
  const Case cases[] = {
      {"outline #000000\nred #ff00\n", "palette.txt:2: colour '#ff00'"},
      {"outline #000000\nred #gg0000\n", "palette.txt:2:"},
      {"outline #000000\nred\n", "palette.txt:2: expected"},
      {"outline #000000\nRed #ff0000\n", "palette.txt:2: colour name 'Red'"},
      {"outline #000000\nred #ff0000\nred #00ff00\n", "palette.txt:3: colour 'red' is defined twice"},
      {"red #ff0000\n", "no colour named 'outline'"},
  };
  for (const Case& c : cases) {
    // Returning normally is the failure here. An exception of another type is not caught by this
    // handler, so it fails the test as well.
    try {
      (void)parsePalette(c.text, "palette.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
          << error.what() << " / wanted " << c.expected;
    }
  }
}

TEST(PixelArtSprite, MapsCharactersAndAlpha) {
  // The number after '@' scales the palette's alpha: 51 on opaque white gives 51, and 128 on glass
  // gives 128 * 128 / 255, about 64. The blank line at the end must be accepted, unlike one
  // between rows.
  const Sprite sprite = parseSprite(
      "outline none\n"
      "palette\n"
      "  w = white\n"
      "  h = white@51\n"
      "  g = glass@128\n"
      "pixels\n"
      "w.h\n"
      ".gw\n"
      "\n",
      "s.px", testPalette());
  ASSERT_EQ(sprite.image.width, 3);
  ASSERT_EQ(sprite.image.height, 2);
  EXPECT_EQ(sprite.outline, Outline::none);
  EXPECT_EQ(sprite.image.at(0, 0), (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(sprite.image.at(1, 0).a, 0);
  EXPECT_EQ(sprite.image.at(2, 0).a, 51);
  EXPECT_EQ(sprite.image.at(1, 1).a, 64);  // 128 of the palette's own 128
}

TEST(PixelArtSprite, RefusesBadFilesWithTheLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"palette\n  w = white\npixels\nwx\n", "s.px:4: character 'x' in column 2"},
      {"palette\n  w = white\npixels\nww\nw\n", "s.px:5: row is 1 pixels wide"},
      {"palette\n  w = white\npixels\nww\n\nww\n", "blank rows are not allowed"},
      {"palette\n  w = blue\npixels\nw\n", "s.px:2: colour 'blue' is not in the palette"},
      {"palette\n  w = white@300\npixels\nw\n", "s.px:2: alpha after '@'"},
      {"palette\n  w = white\n  w = red\npixels\nw\n", "s.px:3: character 'w' is mapped twice"},
      {"palette\n  . = white\npixels\n.\n", "'.' is reserved"},
      {"palette\n  ww = white\npixels\nw\n", "s.px:2: expected 'c = colour'"},
      {"palette\n  w = white\n", "missing 'pixels' section"},
      {"palette\n  w = white\npixels\n\n", "has no rows"},
      {"outline thick\npalette\npixels\n.\n", "s.px:1: outline must be"},
      {"size 3 3\n", "s.px:1: unexpected line"},
      {"", "missing 'pixels' section"},
  };
  for (const Case& c : cases) {
    try {
      (void)parseSprite(c.text, "s.px", testPalette());
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const InputError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
          << error.what() << " / wanted " << c.expected;
    }
  }
}

Image singlePixel() { return Image{1, 1, {Rgba{255, 0, 0, 255}}}; }

TEST(PixelArtOutline, RoundTouchesEdgesOnlySquareAlsoCorners) {
  const Rgba ink{16, 16, 32, 255};
  // The result is one pixel larger on each side, so the source pixel moves from (0, 0) to (1, 1).
  const Image round = addOutline(singlePixel(), Outline::round, ink);
  const Image square = addOutline(singlePixel(), Outline::square, ink);
  ASSERT_EQ(round.width, 3);
  ASSERT_EQ(round.height, 3);
  EXPECT_EQ(round.at(1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(round.at(1, 0), ink);
  EXPECT_EQ(round.at(0, 1), ink);
  EXPECT_EQ(round.at(0, 0).a, 0);
  EXPECT_EQ(square.at(0, 0), ink);
  EXPECT_EQ(square.at(2, 2), ink);
}

TEST(PixelArtOutline, FaintPixelsAreNotOutlinedAndNoneKeepsTheSize) {
  // Alpha 60 is below solidAlpha (128): the pixel is kept but gets no ink around it. The picture
  // still grows, hence the look at (1, 1).
  const Image faint{1, 1, {Rgba{255, 255, 255, 60}}};
  const Image outlined = addOutline(faint, Outline::round, Rgba{0, 0, 0, 255});
  EXPECT_EQ(outlined.at(1, 1).a, 60);
  EXPECT_EQ(outlined.at(1, 0).a, 0);
  const Image plain = addOutline(singlePixel(), Outline::none, Rgba{0, 0, 0, 255});
  EXPECT_EQ(plain.width, 1);
  EXPECT_EQ(plain.height, 1);
}

TEST(PixelArtScale, EveryPixelBecomesABlock) {
  const Rgba red{255, 0, 0, 255}, clear{0, 0, 0, 0};
  const Image two{2, 1, {red, clear}};
  // Columns 0 to 2 belong to the red block and 3 to 5 to the clear one, so these points sit on
  // both sides of the border.
  const Image big = scaled(two, 3);
  ASSERT_EQ(big.width, 6);
  ASSERT_EQ(big.height, 3);
  EXPECT_EQ(big.at(2, 2), red);
  EXPECT_EQ(big.at(3, 0), clear);
  EXPECT_EQ(big.at(5, 2), clear);
}

}  // namespace
