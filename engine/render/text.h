#pragma once
// Text for widgets: DejaVu Sans (found through fontconfig) at any pixel size, UTF-8 strings with
// <color=#rrggbb>…</color> and <color=red>…</color> markup, measuring, wrapping within a width and
// left / centre / right alignment. Rendered strings are kept as textures in a bounded cache; they
// are rendered white and coloured by the vertex colour, so one texture serves every colour of a
// string, and they share the sprites' atlas pages, so a panel of text draws in one call.
// Recent layouts are kept too (bounded), since widgets lay out the same strings every frame.
//
// Measuring works without a window (headless runs and tests); drawing goes through Draw2D.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

struct _TTF_Font;

namespace pz {

class Log;

// ---- markup (pure, no fonts needed) ------------------------------------------------------------

/// A run of text in one colour.
struct TextSpan {
  std::string text;
  Color color;
  constexpr bool operator==(const TextSpan&) const = default;
};

/// A colour by name (red, green, blue, yellow, white, black, orange, cyan, magenta, grey/gray,
/// purple; case-insensitive) or "#rrggbb" / "#rrggbbaa"; nothing for anything else.
std::optional<Color> parseMarkupColor(std::string_view value);

/// Splits text with <color=…>…</color> tags (nested tags stack) into spans; text outside tags has
/// base. A tag that does not parse (unknown colour, no closing '>') stays in the text as written;
/// a </color> without an opening tag is dropped; an unclosed tag runs to the end. Adjacent spans of
/// one colour are merged; empty spans are left out.
std::vector<TextSpan> parseColorMarkup(std::string_view text, Color base);

/// The text with every valid colour tag removed.
std::string stripColorMarkup(std::string_view text);

// ---- layout ------------------------------------------------------------------------------------

enum class TextAlign { Left, Centre, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
  int size = 32;                 ///< pixel size of the font (roughly the line height)
  Color color = Color::white();  ///< colour of text outside markup tags
  TextAlign align = TextAlign::Left;
  TextVAlign valign = TextVAlign::Top;
  bool wrap = true;       ///< break lines at spaces to fit the box width
  bool markup = true;     ///< read <color> tags
  float lineSpacing = 1;  ///< multiplies the font's line height
};

/// A run of one colour on one line; x from the line's left edge, in pixels.
struct TextRun {
  std::string text;
  Color color;
  float x = 0;
  float width = 0;
};

struct TextLine {
  std::vector<TextRun> runs;
  float width = 0;  ///< pixels
};

struct TextLayout {
  std::vector<TextLine> lines;
  float lineHeight = 0;  ///< pixels from one line's top to the next
  Vec2 size;             ///< widest line × (lines × lineHeight)
};

// ---- fonts -------------------------------------------------------------------------------------

/// One open font face at one pixel size (owns the TTF_Font).
class Font {
 public:
  Font(const std::string& path, int pixelSize);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  bool ok() const { return font_ != nullptr; }
  int pixelSize() const { return size_; }
  /// Width in pixels of a plain UTF-8 string (no markup).
  int width(std::string_view text) const;
  /// Pixels from one line to the next.
  int lineSkip() const;
  _TTF_Font* handle() const { return font_; }

 private:
  _TTF_Font* font_ = nullptr;
  int size_ = 0;
};

/// The DejaVu Sans file: fontconfig's match for "DejaVu Sans", else the usual Debian path; empty
/// when neither exists.
std::string findDefaultFontFile();

class TextRenderer {
 public:
  /// Opens the default font lazily; a missing font writes one error line, then text measures as
  /// empty and draws nothing.
  explicit TextRenderer(Log& log);
  ~TextRenderer();
  TextRenderer(const TextRenderer&) = delete;
  TextRenderer& operator=(const TextRenderer&) = delete;

  /// True when a font file was found and opens.
  bool available();

  /// Lines, runs and size of text in style, wrapped at wrapWidth pixels when style.wrap and
  /// wrapWidth > 0. Explicit '\n' always breaks.
  TextLayout layout(std::string_view text, const TextStyle& style, float wrapWidth = 0);
  /// The size in pixels that layout() would take.
  Vec2 measure(std::string_view text, const TextStyle& style, float wrapWidth = 0);
  /// Width in pixels of a plain string at a pixel size (caret placement in input fields).
  float advance(std::string_view plainText, int pixelSize);
  /// Pixels from one line to the next at a pixel size.
  float lineHeight(int pixelSize);

  /// A plain string rendered white at a pixel size, kept in the cache; null when nothing shows
  /// (no font, or no glyph the font has). Valid until the next call.
  Texture* runTexture(const std::string& text, int pixelSize);

  /// Forgets every cached texture.
  void clearTextures();
  /// Cached string textures, at most kMaxCachedTextures.
  std::size_t cachedTextureCount() const { return cache_.size(); }
  static constexpr std::size_t kMaxCachedTextures = 512;
  /// Recent layouts kept at most.
  static constexpr std::size_t kMaxCachedLayouts = 256;

 private:
  struct CachedLayout {
    TextLayout layout;
    std::list<std::string>::iterator lru;
  };
  TextLayout layoutUncached(std::string_view text, const TextStyle& style, float wrapWidth);
  struct Cached {
    std::shared_ptr<Texture> texture;
    std::list<std::string>::iterator lru;
  };
  Font* font(int pixelSize);
  void evictOldest();

  Log& log_;
  std::string fontFile_;
  bool searched_ = false;
  bool ttfReady_ = false;
  std::map<int, std::unique_ptr<Font>> fonts_;
  std::unordered_map<std::string, Cached> cache_;  // key: size + '\x1f' + text
  std::list<std::string> lru_;                     // most recently used first
  std::unordered_map<std::string, CachedLayout> layouts_;
  std::list<std::string> layoutLru_;
};

}  // namespace pz
