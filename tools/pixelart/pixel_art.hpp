// Pixel art kept as text: the shared palette, the sprite format and the outline pass.
// Pure functions on strings and pixel buffers; writing PNGs is left to the caller.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace pz::pixelart {

/// One colour, 8 bits a channel, straight (not premultiplied) alpha.
struct Rgba {
  std::uint8_t r{};
  std::uint8_t g{};
  std::uint8_t b{};
  std::uint8_t a{};
  bool operator==(const Rgba&) const = default;
};

/// A fault in an input file. The message already names the file and the line ("file:12: ...").
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The shared palette: colour names to colours. The entry named "outline" colours the outlines.
struct Palette {
  std::map<std::string, Rgba, std::less<>> colours;  ///< by name, as written in the palette file
};

/// How the outline pass treats a sprite: no outline, around edges only (4 neighbours), or around
/// edges and corners (8 neighbours).
enum class Outline { none, round, square };

/// A width × height RGBA picture, rows top to bottom.
struct Image {
  int width{};
  int height{};
  std::vector<Rgba> pixels;  ///< width * height entries, row-major

  /// The pixel at (x, y); both must be inside the picture.
  [[nodiscard]] Rgba& at(int x, int y) { return pixels[static_cast<std::size_t>(y * width + x)]; }
  [[nodiscard]] const Rgba& at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

/// A parsed sprite file: its pixels and the outline it asks for.
struct Sprite {
  Image image;
  Outline outline{Outline::round};
};

/// Largest side a sprite may have, in pixels; anything bigger is a typing slip, not art.
inline constexpr int maxSide = 1024;

/// Pixels whose alpha reaches this value count as solid for the outline pass.
inline constexpr std::uint8_t solidAlpha = 128;

/// Parses a palette file: lines "name #rrggbb" or "name #rrggbbaa", '#' lines are comments.
/// Throws InputError naming `fileName` and the line for bad lines, duplicates or a missing "outline".
[[nodiscard]] Palette parsePalette(std::string_view text, std::string_view fileName);

/// Parses a sprite file (format in tools/README.md) against `palette`.
/// Throws InputError naming `fileName` and the line for unknown characters, ragged rows and the like.
[[nodiscard]] Sprite parseSprite(std::string_view text, std::string_view fileName, const Palette& palette);

/// Returns `image` grown by one pixel on each side, with `colour` written into every clear pixel that
/// touches a solid one (4 neighbours for round, 8 for square). With Outline::none, returns `image`
/// unchanged, so the pivot (the centre) stays where it was either way.
[[nodiscard]] Image addOutline(const Image& image, Outline outline, Rgba colour);

/// `image` with every pixel made a `factor` x `factor` block, as pixel art is enlarged (icons).
[[nodiscard]] Image scaled(const Image& image, int factor);

}  // namespace pz::pixelart
