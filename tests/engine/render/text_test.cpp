// Colour markup, text layout and drawn text.

#include "engine/render/draw2d.h"
#include "engine/render/text.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

// A grey that no markup in these tests asks for, so text that fell back to the base colour can be
// told from text a tag coloured.
constexpr Color kBase{0.2f, 0.2f, 0.2f, 1};
constexpr Color kRedF{1, 0, 0, 1};
constexpr Color kYellowF{1, 1, 0, 1};

// Each case compares the whole list of spans, so the splitting counts as well as the colours: a
// stray closing tag must vanish without cutting its text in two, and a tag pair around nothing
// must leave no empty span.
TEST(ColorMarkup, SplitsTextIntoColouredSpans) {
  struct Case {
    const char* text;
    std::vector<TextSpan> spans;
  };
  const Color hex{0x12 / 255.0f, 0x34 / 255.0f, 0xab / 255.0f, 1};
  // Closing a nested tag returns to the colour outside it, here yellow back to red. An opening tag
  // with an unknown colour stays as text, yet the closing tag that pairs with it is removed. A tag
  // cut off before its > and tags other than color stay as they are.
  const Case cases[] = {
      {"plain", {{"plain", kBase}}},
      {"", {}},
      {"a <color=red>b</color> c", {{"a ", kBase}, {"b", kRedF}, {" c", kBase}}},
      {"<color=#1234AB>x</color>", {{"x", hex}}},
      {"<color=#ff000080>half</color>", {{"half", {1, 0, 0, 128 / 255.0f}}}},
      {"<COLOR=Yellow>loud</COLOR>", {{"loud", kYellowF}}},
      {"<color=red>r<color=yellow>y</color>r</color>", {{"r", kRedF}, {"y", kYellowF}, {"r", kRedF}}},
      {"<color=red>open to the end", {{"open to the end", kRedF}}},
      {"stray</color> close", {{"stray close", kBase}}},
      {"<color=nope>kept</color>", {{"<color=nope>kept", kBase}}},
      {"a < b <color=red", {{"a < b <color=red", kBase}}},
      {"<b>bold is not ours</b>", {{"<b>bold is not ours</b>", kBase}}},
      {"<color=red></color>", {}},
      {"<color=\"blue\">q</color>", {{"q", {0, 0, 1, 1}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(parseColorMarkup(c.text, kBase), c.spans);
  }
}

TEST(ColorMarkup, NamedColoursAndHex) {
  for (const char* name :
       {"red", "green", "blue", "yellow", "white", "black", "orange", "cyan", "magenta", "grey", "gray", "purple"})
    EXPECT_TRUE(parseMarkupColor(name).has_value()) << name;
  EXPECT_EQ(parseMarkupColor("grey"), parseMarkupColor("gray"));
  // The bad values are near misses: five hex digits, six places with a letter that is no hex
  // digit, a known name with more letters after it, and a # alone.
  for (const char* bad : {"", "#12345", "#12345g", "redish", "#"}) EXPECT_FALSE(parseMarkupColor(bad)) << bad;
  EXPECT_EQ(stripColorMarkup("Score: <color=#00ff00>12</color>!"), "Score: 12!");
}

class TextTest : public RenderFixture {
 protected:
  TextRenderer& text() { return render().text(); }
};

TEST_F(TextTest, FindsTheFontAndMeasures) {
  // Fatal, since the comparisons below mean nothing without glyphs to measure.
  ASSERT_TRUE(text().available()) << "DejaVu Sans is installed with the game's dependencies";
  TextStyle small, big;
  small.size = 16;
  big.size = 48;
  const Vec2 a = text().measure("Hello", small), b = text().measure("Hello", big);
  EXPECT_GT(a.x, 0);
  // The size grows threefold, from 16 to 48, but the check asks just for more than double, which
  // leaves room for glyph widths that do not scale exactly.
  EXPECT_GT(b.x, a.x * 2);
  EXPECT_GT(b.y, a.y * 2);
  EXPECT_EQ(text().measure("", small), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(text().measure("<color=red>Hello</color>", small).x, a.x) << "tags take no room";
  EXPECT_FLOAT_EQ(text().advance("Hello", 16), a.x);
}

TEST_F(TextTest, WrapsWithinTheWidthAndBreaksAtNewlines) {
  ASSERT_TRUE(text().available());
  TextStyle style;
  style.size = 20;
  const std::string sentence = "the quick brown fox jumps over the lazy dog again and again";
  const float width = 150;
  const TextLayout wrapped = text().layout(sentence, style, width);
  EXPECT_GT(wrapped.lines.size(), 2u);
  // The limit includes the width exactly: a line may fill the box to its edge.
  for (const auto& line : wrapped.lines) EXPECT_LE(line.width, width);
  EXPECT_FLOAT_EQ(wrapped.size.y, wrapped.lineHeight * static_cast<float>(wrapped.lines.size()));

  style.wrap = false;
  // With wrap off the same width no longer breaks the sentence.
  EXPECT_EQ(text().layout(sentence, style, width).lines.size(), 1u);
  // The newline at the end opens a line of its own, so the three lines are "one", "two" and an
  // empty one.
  EXPECT_EQ(text().layout("one\ntwo\n", style).lines.size(), 3u);

  style.wrap = true;
  // Sixty letters without a space leave no word boundary to break at.
  const TextLayout longWord = text().layout(std::string(60, 'W'), style, 100);
  EXPECT_GT(longWord.lines.size(), 1u) << "a word longer than the box breaks between letters";
  for (const auto& line : longWord.lines) EXPECT_LE(line.width, 100);
  // ... and each line but the last is as full as it can be: one letter more would not fit.
  const float letter = text().advance("W", 20);
  // The last line is left out because it holds whatever letters remain. Writing i + 1 < size()
  // rather than i < size() - 1 keeps the unsigned count from wrapping round if there were no
  // lines.
  for (std::size_t i = 0; i + 1 < longWord.lines.size(); ++i) EXPECT_GT(longWord.lines[i].width + letter, 100) << i;

  // Wrapping is still on here, so a width of 0 has to mean no limit for this to stay on one line.
  const TextLayout coloured = text().layout("a <color=red>red</color> word", style, 0);
  ASSERT_EQ(coloured.lines.size(), 1u);
  // A line is cut into a run at each colour change: "a ", "red" and " word". The x of a run is its
  // offset in the line, so the second one starts past 0.
  ASSERT_EQ(coloured.lines[0].runs.size(), 3u);
  EXPECT_EQ(coloured.lines[0].runs[1].text, "red");
  EXPECT_EQ(coloured.lines[0].runs[1].color, kRedF);
  EXPECT_GT(coloured.lines[0].runs[1].x, 0);
}

// Draws whatever its fields hold at the moment of the frame, so a test can change the text between
// frames without registering it again. It is registered by address, so a test takes it off again
// before the object goes out of scope.
class TextOverlay : public OverlayDrawer {
 public:
  std::string text;
  TextStyle style;
  Rect box;
  void drawOverlay(Draw2D& d) override { d.drawText(text, box, style); }
};

/// Counts pixels inside r for which pick is true.
template <class F>
int count(const Texture& t, Rect r, F pick) {
  int n = 0;
  // The right and bottom edges are left out, so rectangles that touch share no pixels. {100, 100,
  // 300, 60} covers columns 100 to 399 and rows 100 to 159.
  for (int y = static_cast<int>(r.y); y < static_cast<int>(r.bottom()); ++y)
    for (int x = static_cast<int>(r.x); x < static_cast<int>(r.right()); ++x) n += pick(t.pixel(x, y)) ? 1 : 0;
  return n;
}

TEST_F(TextTest, DrawsColouredTextInItsBoxWithAlignment) {
  ASSERT_TRUE(text().available());
  TextOverlay overlay;
  overlay.text = "Hi <color=red>there</color>";
  overlay.style.size = 40;
  overlay.style.color = Color::white();
  overlay.style.align = TextAlign::Right;
  overlay.box = {100, 100, 600, 60};
  render().addOverlay(&overlay);
  auto shot = shoot();
  ASSERT_TRUE(shot);
  // Both tests pass over the blended pixels at glyph edges and count strongly coloured ones, which
  // is why the totals below are asked to exceed a modest 30.
  auto white = [](Color32 c) { return c.r > 200 && c.g > 200 && c.b > 200; };
  auto red = [](Color32 c) { return c.r > 200 && c.g < 60 && c.b < 60; };
  EXPECT_GT(count(*shot, overlay.box, white), 30);
  EXPECT_GT(count(*shot, overlay.box, red), 30);
  // The strip ends at row 95, five rows short of the box, and spans the whole width of the
  // picture.
  EXPECT_EQ(count(*shot, {0, 0, 1280, 95}, white), 0) << "nothing above the box";
  // Columns 100 to 399 are the left half of a box that runs to 700; left-aligned or centred text
  // would put pixels there or nearer to it.
  EXPECT_EQ(count(*shot, {100, 100, 300, 60}, white) + count(*shot, {100, 100, 300, 60}, red), 0)
      << "right-aligned: the left part of the box is empty";
  render().removeOverlay(&overlay);
}

TEST_F(TextTest, TextureCacheStaysBounded) {
  ASSERT_TRUE(text().available());
  TextOverlay overlay;
  overlay.style.size = 12;
  overlay.box = {0, 0, 1280, 720};
  render().addOverlay(&overlay);
  for (int i = 0; i < 40; ++i) {
    std::string many;
    // i * 20 + k gives every line of every frame its own number, from w0 to w799, so none of the
    // 800 texts repeats an earlier one.
    for (int k = 0; k < 20; ++k) many += "w" + std::to_string(i * 20 + k) + "\n";
    overlay.text = many;
    engine().requestScreenshot(dataDir() / "cache.png");
    frames(1);
  }
  EXPECT_LE(text().cachedTextureCount(), TextRenderer::kMaxCachedTextures);
  // The lower bound keeps the test honest: a cache that stored nothing would also stay under the
  // maximum.
  EXPECT_GT(text().cachedTextureCount(), 100u);
  render().removeOverlay(&overlay);
}

}  // namespace
}  // namespace pz::test
