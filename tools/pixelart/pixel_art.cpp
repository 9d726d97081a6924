/*
 * Turns palette and sprite text into pixel buffers, then outlines or enlarges them. Both parsers
 * cut the text into numbered lines, skip comments and split the rest into words; the first fault
 * is thrown as an InputError with file and line, so a caller gets a complete result or none. The
 * palette has to be parsed first, because a sprite's colour names are looked up in it while its
 * lines are read. Lines and words are views into the caller's text, which must stay alive during
 * the parse. The outline and scaling passes return new images and keep no state.
 */
#include "pixel_art.hpp"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>

#include "engine/core/math.h"

namespace pz::pixelart {
namespace {

/// One line of an input file with its 1-based number, trailing blanks and CR removed.
struct Line {
  int number{};
  std::string_view text;
};

// Blank lines are kept so that the numbers match the file: "a\n\nb" gives three lines. A newline
// at the very end adds no further line, so "a\n" gives one.
std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  int number = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
      line.remove_suffix(1);
    }
    lines.push_back({number++, line});
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::string_view trimFront(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

/// Splits on blanks; no quoting is needed in either format.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  s = trimFront(s);
  while (!s.empty()) {
    const std::size_t end = s.find_first_of(" \t");
    out.push_back(s.substr(0, end));
    if (end == std::string_view::npos) break;
    s = trimFront(s.substr(end));
  }
  return out;
}

/// Quotes text from a file for a message: bytes that are not printable ASCII become '?'.
std::string printable(std::string_view text) {
  // At most 60 bytes are quoted, which keeps a message short even when the line is huge.
  std::string out(text.substr(0, 60));
  for (char& c : out) {
    // Bytes above 127 are negative where char is signed and above '~' where it is not, so one of
    // the two tests catches them on either kind of platform.
    if (c < ' ' || c > '~') c = '?';
  }
  return out;
}

// Being noreturn lets callers such as parseOutlineWord end in a call to it without returning a
// value.
[[noreturn]] void fail(std::string_view fileName, int line, const std::string& message) {
  std::ostringstream out;
  out << fileName << ':' << line << ": " << message;
  throw InputError(out.str());
}

// Blank lines count as comments, so a line that passes this test has at least one word and
// parts[0] exists.
bool isComment(std::string_view s) {
  s = trimFront(s);
  return s.empty() || s.front() == '#';
}

// Palettes read colours as the game's content does, so a colour means the same in both.
std::optional<Rgba> parseHexColour(std::string_view s) {
  const std::optional<Color32> c = Color32::fromHex(s);
  if (!c) return std::nullopt;
  return Rgba{c->r, c->g, c->b, c->a};
}

bool isValidName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

/// Reads "name" or "name@alpha" (alpha 0-255, multiplied into the palette colour's own alpha).
Rgba lookUpColour(std::string_view spec, const Palette& palette, std::string_view fileName, int line) {
  std::string_view name = spec;
  unsigned alpha = 255;
  if (const std::size_t at = spec.find('@'); at != std::string_view::npos) {
    name = spec.substr(0, at);
    const std::string_view digits = spec.substr(at + 1);
    // Parsing into an unsigned rejects a minus sign, and "red@" with nothing after the '@' fails
    // too, since there are no digits to read.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), alpha);
    if (error != std::errc{} || end != digits.data() + digits.size() || alpha > 255) {
      fail(fileName, line, "alpha after '@' must be a number from 0 to 255, got '" + printable(digits) + "'");
    }
  }
  const auto found = palette.colours.find(name);
  if (found == palette.colours.end()) {
    fail(fileName, line, "colour '" + printable(name) + "' is not in the palette");
  }
  Rgba colour = found->second;
  // Adding 127 before the division rounds to the nearest value instead of down: 255 at alpha 128
  // gives (32640 + 127) / 255 = 128. The largest case, 255 * 255 + 127, still gives 255, so the
  // cast loses nothing.
  colour.a = static_cast<std::uint8_t>((colour.a * alpha + 127) / 255);
  return colour;
}

Outline parseOutlineWord(std::string_view word, std::string_view fileName, int line) {
  if (word == "round" || word == "on") return Outline::round;
  if (word == "square") return Outline::square;
  if (word == "none" || word == "off") return Outline::none;
  fail(fileName, line, "outline must be round, square or none, got '" + printable(word) + "'");
}

enum class Section { header, palette, pixels };

}  // namespace

Palette parsePalette(std::string_view text, std::string_view fileName) {
  Palette palette;
  for (const Line& line : splitLines(text)) {
    if (isComment(line.text)) continue;
    const auto parts = words(line.text);
    if (parts.size() != 2) {
      fail(fileName, line.number, "expected 'name #rrggbb', got '" + printable(line.text) + "'");
    }
    if (!isValidName(parts[0])) {
      fail(fileName, line.number, "colour name '" + printable(parts[0]) + "' may hold only a-z, 0-9 and '_'");
    }
    const auto colour = parseHexColour(parts[1]);
    if (!colour) {
      fail(fileName, line.number, "colour '" + printable(parts[1]) + "' is not #rrggbb or #rrggbbaa");
    }
    // emplace leaves an existing entry alone and reports false, which is how a repeated name is
    // noticed.
    if (!palette.colours.emplace(printable(parts[0]), *colour).second) {
      fail(fileName, line.number, "colour '" + printable(parts[0]) + "' is defined twice");
    }
  }
  if (!palette.colours.contains("outline")) {
    // No single line is to blame for a missing entry, so the message points at the first.
    fail(fileName, 1, "the palette has no colour named 'outline'");
  }
  return palette;
}

Sprite parseSprite(std::string_view text, std::string_view fileName, const Palette& palette) {
  Sprite sprite;
  // '.' stands for a fully clear pixel in every sprite without being declared.
  std::map<char, Rgba> key{{'.', Rgba{}}};
  std::vector<Line> rows;
  Section section = Section::header;
  int lastLine = 0;

  for (const Line& line : splitLines(text)) {
    lastLine = line.number;
    // This test comes before the comment test, so inside the picture a '#' does not start a
    // comment and a word such as "palette" is just a row of pixels.
    if (section == Section::pixels) {
      // Rows are taken as written; a blank line may only end the picture.
      rows.push_back(line);
      continue;
    }
    if (isComment(line.text)) continue;
    const auto parts = words(line.text);
    // A mapping line has three words, so the one-word test keeps section names and mappings apart.
    if (parts[0] == "palette" && parts.size() == 1) {
      section = Section::palette;
    } else if (parts[0] == "pixels" && parts.size() == 1) {
      section = Section::pixels;
    } else if (parts[0] == "outline" && section == Section::header) {
      if (parts.size() != 2) fail(fileName, line.number, "expected 'outline round|square|none'");
      sprite.outline = parseOutlineWord(parts[1], fileName, line.number);
    } else if (section == Section::palette) {
      if (parts.size() != 3 || parts[1] != "=" || parts[0].size() != 1) {
        fail(fileName, line.number,
             "expected 'c = colour' (one character, '=', a palette colour), got '" + printable(line.text) + "'");
      }
      const char c = parts[0][0];
      if (c == '.' || c == '#') {
        fail(fileName, line.number, std::string("'") + c + "' is reserved and cannot be mapped");
      }
      if (!key.emplace(c, lookUpColour(parts[2], palette, fileName, line.number)).second) {
        fail(fileName, line.number, std::string("character '") + c + "' is mapped twice");
      }
    } else {
      fail(fileName, line.number,
           "unexpected line '" + printable(line.text) + "' (expected 'outline', 'palette' or 'pixels')");
    }
  }

  while (!rows.empty() && rows.back().text.empty()) rows.pop_back();
  if (section != Section::pixels) fail(fileName, lastLine, "missing 'pixels' section");
  if (rows.empty()) fail(fileName, lastLine, "the 'pixels' section has no rows");

  // The first row sets the width for the others. If it is blank the width is 0, and the parse
  // fails at the first row that has pixels; there is one, since blank rows at the end were dropped
  // above.
  const int width = static_cast<int>(rows.front().text.size());
  const int height = static_cast<int>(rows.size());
  // Checked before the pixels are allocated, and it keeps width * height at 1024 * 1024 or less,
  // well inside an int.
  if (width > maxSide || height > maxSide) {
    fail(fileName, rows.front().number, "picture is larger than " + std::to_string(maxSide) + " pixels on a side");
  }
  sprite.image = Image{width, height, std::vector<Rgba>(static_cast<std::size_t>(width * height))};
  for (int y = 0; y < height; ++y) {
    const Line& row = rows[static_cast<std::size_t>(y)];
    if (static_cast<int>(row.text.size()) != width) {
      fail(fileName, row.number,
           "row is " + std::to_string(row.text.size()) + " pixels wide, the first row is " + std::to_string(width) +
               (row.text.empty() ? " (blank rows are not allowed)" : ""));
    }
    for (int x = 0; x < width; ++x) {
      const char c = row.text[static_cast<std::size_t>(x)];
      const auto found = key.find(c);
      if (found == key.end()) {
        fail(fileName, row.number,
             "character '" + printable(std::string_view(&c, 1)) + "' in column " + std::to_string(x + 1) +
                 " is not in the sprite's palette");
      }
      sprite.image.at(x, y) = found->second;
    }
  }
  return sprite;
}

Image addOutline(const Image& image, Outline outline, Rgba colour) {
  if (outline == Outline::none) return image;
  // The picture grows by two in each direction to give the outline room around art that reaches
  // the border.
  Image out{image.width + 2, image.height + 2,
            std::vector<Rgba>(static_cast<std::size_t>((image.width + 2) * (image.height + 2)))};
  // Places outside the picture count as not solid, so the neighbour tests below may look past the
  // border without checks of their own.
  const auto solid = [&image](int x, int y) {
    return x >= 0 && y >= 0 && x < image.width && y < image.height && image.at(x, y).a >= solidAlpha;
  };
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      // Output (x, y) corresponds to source (x - 1, y - 1). A single solid pixel therefore lands
      // in the middle of a 3 x 3 result, where round colours its 4 sides and square all 8 places
      // around it.
      const int sx = x - 1;
      const int sy = y - 1;
      const bool inside = sx >= 0 && sy >= 0 && sx < image.width && sy < image.height;
      // Solid pixels are copied as they are, so the outline goes around the art and does not eat
      // into it.
      if (inside && image.at(sx, sy).a >= solidAlpha) {
        out.at(x, y) = image.at(sx, sy);
        continue;
      }
      bool touches = solid(sx - 1, sy) || solid(sx + 1, sy) || solid(sx, sy - 1) || solid(sx, sy + 1);
      if (outline == Outline::square) {
        touches =
            touches || solid(sx - 1, sy - 1) || solid(sx + 1, sy - 1) || solid(sx - 1, sy + 1) || solid(sx + 1, sy + 1);
      }
      // A faint pixel beside the edge (a soft glow) gives way to the outline.
      out.at(x, y) = touches ? colour : (inside ? image.at(sx, sy) : Rgba{});
    }
  }
  return out;
}

// Integer division sends each block of output pixels back to one source pixel: with a factor of 4,
// columns 4 to 7 read column 1. No colours are mixed, so edges stay hard.
Image scaled(const Image& image, int factor) {
  Image out{image.width * factor, image.height * factor, {}};
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.at(x, y) = image.at(x / factor, y / factor);
  return out;
}

}  // namespace pz::pixelart
