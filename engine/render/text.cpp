/*
 * Turns marked-up strings into measured lines, and plain strings into white textures. A layout
 * runs markup parsing, then tokenize(), then LineBuilder, each step consuming the result of the
 * one before, and ends as lines of coloured runs with pixel offsets. Both layouts and textures get
 * their Font from TextRenderer::font(), which starts the font library through available() on first
 * use. Layouts and textures are cached separately, each cache being a map paired with a list of
 * its keys in order of use; map and list must always change together, because map entries hold
 * iterators into the list.
 */
#include "engine/render/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <filesystem>

#include "engine/core/utf8.h"
#include "engine/platform/log.h"

namespace pz {

// ---- markup ------------------------------------------------------------------------------------

namespace {

// Both tags must stay lower case: startsWithNoCase() lowers only the text it examines, not the
// prefix.
constexpr std::string_view kOpenTag = "<color=";
constexpr std::string_view kCloseTag = "</color>";

// Needs at <= text.size(), since the unsigned subtraction would otherwise wrap to a huge remainder
// and let the loop read past the end.
bool startsWithNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
  if (text.size() - at < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != prefix[i]) return false;
  return true;
}

struct NamedColor {
  std::string_view name;
  Color color;
};

// Names must be lower case, because parseMarkupColor() lowers the value before comparing.
constexpr std::array<NamedColor, 12> kNamedColors{{
    {"red", {1, 0, 0, 1}},
    {"green", {0, 128 / 255.0f, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165 / 255.0f, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    {"gray", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
    {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}},
}};

// Merging here is what joins text on both sides of a dropped tag: "a</color>b" reaches this as two
// pieces of one colour and leaves as the single span "ab".
void appendSpan(std::vector<TextSpan>& spans, std::string_view text, Color color) {
  if (text.empty()) return;
  if (!spans.empty() && spans.back().color == color) spans.back().text.append(text);
  else spans.push_back({std::string(text), color});
}

}  // namespace

// Strips one pair of matching quotes first, so "red" in single or double quotes reads like the
// bare word. The length check keeps a lone quote character from counting as its own pair.
std::optional<Color> parseMarkupColor(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  // A leading '#' settles the matter: whatever fromHex() returns is the answer, and the names are
  // not tried afterwards.
  if (!value.empty() && value[0] == '#') return Color::fromHex(value);
  std::string lower(value);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& named : kNamedColors)
    if (named.name == lower) return named.color;
  return std::nullopt;
}

// Scans once, keeping text[literalStart, i) as text seen but not yet emitted. With a white base,
// "a<color=red>b</color>c" flushes "a" in white at i = 1, pushes red and resumes at 12, flushes
// "b" in red at 13, pops and resumes at 21, and the final flush emits "c" in white.
std::vector<TextSpan> parseColorMarkup(std::string_view text, Color base) {
  std::vector<TextSpan> spans;
  std::vector<Color> stack;
  std::size_t literalStart = 0, i = 0;
  auto current = [&] { return stack.empty() ? base : stack.back(); };
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (startsWithNoCase(text, i, kCloseTag)) {
      // Flush before popping, or the text inside the tag would take the outer colour.
      appendSpan(spans, text.substr(literalStart, i - literalStart), current());
      if (!stack.empty()) stack.pop_back();
      i += kCloseTag.size();
      literalStart = i;
      continue;
    }
    if (startsWithNoCase(text, i, kOpenTag)) {
      const std::size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        const std::size_t valueStart = i + kOpenTag.size();
        // The tag is consumed only once its colour is known. On failure neither literalStart nor
        // the stack has moved, so the scan steps past '<' and the whole tag stays part of the
        // pending text.
        if (auto color = parseMarkupColor(text.substr(valueStart, end - valueStart))) {
          appendSpan(spans, text.substr(literalStart, i - literalStart), current());
          stack.push_back(*color);
          i = end + 1;
          literalStart = i;
          continue;
        }
      }
    }
    ++i;  // not a tag we read: it stays in the text
  }
  appendSpan(spans, text.substr(literalStart), current());
  return spans;
}

std::string stripColorMarkup(std::string_view text) {
  std::string out;
  // The base colour is arbitrary here, since only the text of the spans is used.
  for (const auto& span : parseColorMarkup(text, Color::white())) out += span.text;
  return out;
}

// ---- fonts -------------------------------------------------------------------------------------

Font::Font(const std::string& path, int pixelSize) : size_(pixelSize) { font_ = TTF_OpenFont(path.c_str(), pixelSize); }

// Must run before TTF_Quit(); ~TextRenderer() clears its fonts first for that reason.
Font::~Font() {
  if (font_) TTF_CloseFont(font_);
}

int Font::width(std::string_view text) const {
  if (!font_ || text.empty()) return 0;
  int w = 0, h = 0;
  // TTF_SizeUTF8 wants a terminated string; short pieces (words) go through a stack buffer.
  char buffer[128];
  const char* terminated = buffer;
  std::string longer;
  // Strictly less, to leave room for the terminator: 127 bytes still fit the buffer, 128 go to the
  // heap string.
  if (text.size() < sizeof buffer) {
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = '\0';
  } else {
    longer.assign(text);
    terminated = longer.c_str();
  }
  if (TTF_SizeUTF8(font_, terminated, &w, &h) != 0) return 0;
  return w;
}

int Font::lineSkip() const { return font_ ? TTF_FontLineSkip(font_) : size_; }

std::string findDefaultFontFile() {
  static constexpr const char* kDebianPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string found;
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
    if (pattern) {
      // Both substitutions have to be applied to the pattern before FcFontMatch() for the match to
      // be meaningful.
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        // Fontconfig answers with the nearest font it has, even when the requested one is not
        // installed, so the family name is compared before the file is accepted. The path is
        // copied into found because the string belongs to match, which is destroyed just below.
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::string_view(reinterpret_cast<const char*>(family)) == "DejaVu Sans")
          found = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
  }
  // The error_code overload makes an unreadable path count as absent instead of throwing.
  std::error_code ec;
  if (found.empty() && std::filesystem::is_regular_file(kDebianPath, ec)) found = kDebianPath;
  return found;
}

// ---- the renderer ------------------------------------------------------------------------------

namespace {

constexpr int kMinPixelSize = 1;
constexpr int kMaxPixelSize = 400;

enum class PieceKind { Word, Space, Newline };
struct Piece {
  std::string text;
  Color color;
  PieceKind kind;
};

/// Splits spans into words, runs of spaces and line breaks (a word may cross colour spans).
std::vector<Piece> tokenize(const std::vector<TextSpan>& spans) {
  std::vector<Piece> pieces;
  for (const auto& span : spans) {
    for (char c : span.text) {
      // Working byte by byte is fine for UTF-8, because no byte of a multi-byte character equals a
      // space or a line break. Tabs count as word characters.
      const PieceKind kind = c == '\n' ? PieceKind::Newline : c == ' ' ? PieceKind::Space : PieceKind::Word;
      if (c == '\r') continue;
      // Newlines are never merged, so each one ends a line and blank lines survive. "ab  c\n\n"
      // gives the word "ab", one space piece of two, the word "c" and two newlines.
      if (kind != PieceKind::Newline && !pieces.empty() && pieces.back().kind == kind &&
          pieces.back().color == span.color) {
        pieces.back().text += c;
      } else {
        pieces.push_back({std::string(1, c), span.color, kind});
      }
    }
  }
  return pieces;
}

/// Builds the lines of a layout piece by piece.
class LineBuilder {
 public:
  LineBuilder(Font& font, float wrapWidth) : font_(font), wrapWidth_(wrapWidth) {}

  void newline() {
    pendingSpaces_.clear();  // spaces before a break take no room
    finishLine();
  }
  // Spaces are held back until the next word shows whether they sit inside a line or at a wrap,
  // where they are dropped.
  void space(const Piece& p) { pendingSpaces_.push_back(p); }
  /// A word made of parts (one per colour).
  void word(const std::vector<const Piece*>& parts) {
    std::vector<float> widths;
    float wordWidth = 0;
    for (const Piece* p : parts) wordWidth += widths.emplace_back(width(p->text));
    std::vector<float> spaceWidths;
    float spacesWidth = 0;
    for (const Piece& s : pendingSpaces_) spacesWidth += spaceWidths.emplace_back(width(s.text));
    // Spaces and word are judged together. With a wrap width of 100 and 60 already used, a space
    // of 10 and a word of 30 make exactly 100 and stay; a word of 35 makes 105 and moves to the
    // next line without its space. The check for runs avoids finishing an empty line before the
    // first word.
    if (wrapping() && !current_.runs.empty() && current_.width + spacesWidth + wordWidth > wrapWidth_) {
      pendingSpaces_.clear();
      finishLine();
    }
    // Reached with an empty line too, so spaces at the start of the text or after a line break are
    // kept as indentation.
    for (std::size_t i = 0; i < pendingSpaces_.size(); ++i)
      add(pendingSpaces_[i].text, pendingSpaces_[i].color, spaceWidths[i]);
    pendingSpaces_.clear();
    if (wrapping() && wordWidth > wrapWidth_) {
      for (const Piece* p : parts) addBrokenWord(*p);  // longer than a line: break between letters
    } else {
      for (std::size_t i = 0; i < parts.size(); ++i) add(parts[i]->text, parts[i]->color, widths[i]);
    }
  }
  // Unlike spaces before a break, spaces at the end of the text are added and count towards the
  // width. The last line is always pushed, so text ending in '\n' yields a final empty line. The
  // lines are moved out, so call this once, last.
  std::vector<TextLine> finish() {
    for (const Piece& s : pendingSpaces_) add(s.text, s.color, width(s.text));
    pendingSpaces_.clear();
    finishLine();
    return std::move(lines_);
  }

 private:
  bool wrapping() const { return wrapWidth_ > 0; }
  float width(const std::string& text) const { return static_cast<float>(font_.width(text)); }
  void add(const std::string& text, Color color, float w) {
    if (!current_.runs.empty() && current_.runs.back().color == color) {
      TextRun& run = current_.runs.back();
      run.text += text;
      run.width += w;  // kerning across the joint is too small to matter
      // Runs of one line sit side by side, so the last run's right edge is the line's width.
      current_.width = run.x + run.width;
    } else {
      current_.runs.push_back({text, color, current_.width, w});
      current_.width += w;
    }
  }
  // Places one letter at a time, advancing by the byte length of each UTF-8 character. With a
  // width of 100 and letters 30 wide, three make 90 and a fourth would make 120, so it starts a
  // new line.
  void addBrokenWord(const Piece& p) {
    for (std::size_t i = 0; i < p.text.size();) {
      const std::size_t n = utf8::next(p.text, i) - i;
      const std::string letter = p.text.substr(i, n);
      const float w = width(letter);
      // A letter wider than the whole line is still placed when the line is empty, which avoids
      // pushing empty lines before it.
      if (!current_.runs.empty() && current_.width + w > wrapWidth_) finishLine();
      add(letter, p.color, w);
      i += n;
    }
  }
  void finishLine() {
    lines_.push_back(std::move(current_));
    // Moving does not reset the float width, so the line is cleared explicitly before the next one
    // starts from zero.
    current_ = {};
  }

  Font& font_;
  float wrapWidth_;
  TextLine current_;
  std::vector<Piece> pendingSpaces_;
  std::vector<TextLine> lines_;
};

}  // namespace

TextRenderer::TextRenderer(Log& log) : log_(log) {}

// Fonts are emptied by hand because members are destroyed only after this body, which would be
// after TTF_Quit().
TextRenderer::~TextRenderer() {
  clearTextures();
  fonts_.clear();
  if (ttfReady_) TTF_Quit();
}

// Searches once, whatever the outcome, so a failure logs a single line. An empty fontFile_ marks
// text as unavailable from then on, while ttfReady_ separately records that TTF_Quit() is owed.
bool TextRenderer::available() {
  if (!searched_) {
    searched_ = true;
    fontFile_ = findDefaultFontFile();
    if (fontFile_.empty()) {
      log_.error("no font: DejaVu Sans was not found (install fonts-dejavu-core); text will not show");
    } else if (TTF_Init() != 0) {
      log_.error(std::string("cannot start the font library: ") + TTF_GetError());
      fontFile_.clear();
    } else {
      ttfReady_ = true;
    }
  }
  return ttfReady_ && !fontFile_.empty();
}

Font* TextRenderer::font(int pixelSize) {
  if (!available()) return nullptr;
  // Clamping before the lookup makes out-of-range sizes share a font: 0 opens size 1, and 1000
  // opens size 400.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  auto it = fonts_.find(pixelSize);
  if (it == fonts_.end()) {
    auto opened = std::make_unique<Font>(fontFile_, pixelSize);
    if (!opened->ok()) {
      log_.error("cannot open font " + fontFile_ + ": " + TTF_GetError());
      // Makes available() false for every size from here on, so the error is not repeated each
      // frame. The message above needs the path, so it is built first.
      fontFile_.clear();
      return nullptr;
    }
    it = fonts_.emplace(pixelSize, std::move(opened)).first;
  }
  return it->second.get();
}

TextLayout TextRenderer::layout(std::string_view text, const TextStyle& style, float wrapWidth) {
  // Widgets lay out the same strings frame after frame, so recent layouts are kept.
  const float wrapAt = style.wrap ? std::max(wrapWidth, 0.0f) : 0.0f;
  const Color32 c = Color32::fromColor(style.color);
  // Holds each style field that affects the layout; alignment is left out because lines and runs
  // are measured from their own left edge. Using wrapAt lets calls that do not wrap share an entry
  // whatever width they pass. The text comes last, so a '|' inside it cannot be mistaken for a
  // separator.
  std::string key = std::to_string(style.size) + '|' + std::to_string(wrapAt) + '|' +
                    std::to_string(style.lineSpacing) + '|' + (style.markup ? 'm' : '-') + '|' + std::to_string(c.r) +
                    ',' + std::to_string(c.g) + ',' + std::to_string(c.b) + ',' + std::to_string(c.a) + '|';
  key.append(text);
  if (auto it = layouts_.find(key); it != layouts_.end()) {
    // Splicing moves the node without invalidating iterators, so the one stored in the entry stays
    // good.
    layoutLru_.splice(layoutLru_.begin(), layoutLru_, it->second.lru);
    return it->second.layout;
  }
  TextLayout out = layoutUncached(text, style, wrapAt);
  // Asked after the layout, because opening the font inside it may be what failed.
  if (!available()) return out;  // without a font nothing is worth keeping
  // Make room before inserting, so the new entry cannot be the one evicted. The map entry goes
  // first, since its key is read from the list node.
  while (layouts_.size() >= kMaxCachedLayouts) {
    layouts_.erase(layoutLru_.back());
    layoutLru_.pop_back();
  }
  // The list takes a copy, as the key is moved into the map next; the entry then stores the
  // iterator to this new front.
  layoutLru_.push_front(key);
  layouts_.emplace(std::move(key), CachedLayout{out, layoutLru_.begin()});
  return out;
}

TextLayout TextRenderer::layoutUncached(std::string_view text, const TextStyle& style, float wrapWidth) {
  TextLayout out;
  Font* f = font(style.size);
  // Without a font the requested size stands in for the line height, so callers still get a usable
  // step between lines.
  out.lineHeight = (f ? static_cast<float>(f->lineSkip()) : static_cast<float>(style.size)) * style.lineSpacing;
  // Empty text gives no lines and a zero size, but lineHeight is already set.
  if (!f || text.empty()) return out;

  const std::vector<TextSpan> spans =
      style.markup ? parseColorMarkup(text, style.color) : std::vector<TextSpan>{{std::string(text), style.color}};
  const std::vector<Piece> pieces = tokenize(spans);
  LineBuilder builder(*f, wrapWidth);
  for (std::size_t i = 0; i < pieces.size();) {
    const Piece& p = pieces[i];
    if (p.kind == PieceKind::Newline) {
      builder.newline();
      ++i;
    } else if (p.kind == PieceKind::Space) {
      builder.space(p);
      ++i;
    } else {
      // Neighbouring word pieces differ only in colour, so they are gathered into one word and a
      // colour change inside it is no place to wrap: "foo<color=red>bar</color>" is one word of
      // two parts.
      std::vector<const Piece*> parts;
      while (i < pieces.size() && pieces[i].kind == PieceKind::Word) parts.push_back(&pieces[i++]);
      builder.word(parts);
    }
  }
  out.lines = builder.finish();
  for (const auto& line : out.lines) out.size.x = std::max(out.size.x, line.width);
  out.size.y = out.lineHeight * static_cast<float>(out.lines.size());
  return out;
}

Vec2 TextRenderer::measure(std::string_view text, const TextStyle& style, float wrapWidth) {
  return layout(text, style, wrapWidth).size;
}

float TextRenderer::advance(std::string_view plainText, int pixelSize) {
  Font* f = font(pixelSize);
  return f ? static_cast<float>(f->width(plainText)) : 0;
}

float TextRenderer::lineHeight(int pixelSize) {
  Font* f = font(pixelSize);
  return f ? static_cast<float>(f->lineSkip()) : static_cast<float>(pixelSize);
}

// Clears both together, since each entry points into the list. Cached layouts hold no textures and
// stay.
void TextRenderer::clearTextures() {
  cache_.clear();
  lru_.clear();
}

void TextRenderer::evictOldest() {
  if (lru_.empty()) return;
  cache_.erase(lru_.back());
  lru_.pop_back();
}

Texture* TextRenderer::runTexture(const std::string& text, int pixelSize) {
  // Clamp before building the key, so sizes that end up in the same font share one texture.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  std::string key = std::to_string(pixelSize) + '\x1f' + text;
  if (auto it = cache_.find(key); it != cache_.end()) {
    lru_.splice(lru_.begin(), lru_, it->second.lru);
    return it->second.texture.get();
  }
  Font* f = font(pixelSize);
  if (!f) return nullptr;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(f->handle(), text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;  // e.g. text the font has no glyphs for at all
  // RGBA32 fixes the byte order as red, green, blue, alpha on any machine, which the raw copy into
  // Color32 below relies on.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  std::vector<Color32> pixels(static_cast<std::size_t>(rgba->w) * rgba->h);
  // Copied row by row because a surface's pitch may exceed width × 4 bytes; one block copy would
  // then carry padding into the pixels and slant the picture.
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * rgba->w,
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch,
                static_cast<std::size_t>(rgba->w) * 4);
  auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels));
  SDL_FreeSurface(rgba);
  texture->name = "text";
  while (cache_.size() >= kMaxCachedTextures) evictOldest();
  lru_.push_front(key);
  Cached cached{std::move(texture), lru_.begin()};
  return cache_.emplace(std::move(key), std::move(cached)).first->second.texture.get();
}

}  // namespace pz
