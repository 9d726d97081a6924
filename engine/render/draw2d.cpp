/*
 * Turns rectangles, sprites, nine-slices and laid-out text into quads and triangle meshes on the
 * canvas held by the render system. Each draw ends in a lookup of that canvas and draws nothing
 * when there is none. Plain rectangles, sprites and text runs go out as single quads, while the
 * nine-slice builds a vertex list and hands it to drawTriangles. Clips form a stack of already
 * intersected rectangles; its top is sent to the canvas at every push and pop, so the draw methods
 * never consult it.
 */
#include "engine/render/draw2d.h"

#include <algorithm>
#include <cmath>

#include "engine/render/gpu_canvas.h"
#include "engine/render/render_system.h"

namespace pz {

namespace {

/// Texture coordinates of a sprite's rectangle: left, top, right, bottom.
struct UvRect {
  float u0, v0, u1, v1;
};

// Divides by the texture's size, so the caller must first know that there is a texture and that it
// isn't empty. A sprite 16 wide at x 32 in a texture 64 wide gets u from 0.5 to 0.75.
UvRect uvOf(const Sprite& sprite) {
  const auto& t = *sprite.texture();
  const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
  return {sprite.x() / tw, sprite.y() / th, (sprite.x() + sprite.width()) / tw, (sprite.y() + sprite.height()) / th};
}

// In the same corner order as cornersOf, so equal indices mean the same corner.
constexpr Vec2 kWholeUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

/// The corners of r clockwise on screen from its top-left.
void cornersOf(Rect r, Vec2 (&out)[4]) {
  out[0] = {r.x, r.y};
  out[1] = {r.right(), r.y};
  out[2] = {r.right(), r.bottom()};
  out[3] = {r.x, r.bottom()};
}

bool drawable(const Sprite& sprite) {
  return sprite.texture() && sprite.texture()->width() > 0 && sprite.texture()->height() > 0 && sprite.width() > 0 &&
         sprite.height() > 0;
}

}  // namespace

Draw2D::Draw2D(RenderSystem& render) : render_(render) {}

Vec2 Draw2D::screenSize() const { return render_.windowSize(); }

TextRenderer& Draw2D::text() { return render_.text(); }

void Draw2D::fillRect(Rect r, Color c) {
  GpuCanvas* canvas = render_.canvas();
  if (!canvas || r.w <= 0 || r.h <= 0) return;
  Vec2 corners[4];
  cornersOf(r, corners);
  canvas->quad(nullptr, corners, kWholeUv, Color32::fromColor(c));
}

void Draw2D::drawSprite(const Sprite& sprite, Rect dst, Color tint, bool flipX, bool flipY) {
  GpuCanvas* canvas = render_.canvas();
  // Only a size of exactly zero stops here; a negative one goes on to the quad, unlike in
  // fillRect.
  if (!canvas || !drawable(sprite) || dst.w == 0 || dst.h == 0) return;
  UvRect uv = uvOf(sprite);
  // Flipping swaps texture coordinates and leaves the corners alone, so their order around the
  // quad stays the same.
  if (flipX) std::swap(uv.u0, uv.u1);
  if (flipY) std::swap(uv.v0, uv.v1);
  Vec2 corners[4];
  cornersOf(dst, corners);
  const Vec2 uvs[4] = {{uv.u0, uv.v0}, {uv.u1, uv.v0}, {uv.u1, uv.v1}, {uv.u0, uv.v1}};
  canvas->quad(sprite.texture().get(), corners, uvs, Color32::fromColor(tint));
}

// The slice edges land on whole window pixels, so the nine pieces meet without seams at any
// canvas scale (the rasteriser leaves a gap between pieces that end inside a pixel).
void Draw2D::drawSpriteSliced(const Sprite& sprite, Rect dst, float borderPixels, float borderScale, Color tint) {
  Texture* texture = sprite.texture().get();
  if (!texture || texture->width() <= 0 || texture->height() <= 0 || dst.w <= 0 || dst.h <= 0) return;
  const float tw = float(texture->width()), th = float(texture->height());
  // At most half the sprite, so the inner slice lines can meet but not cross in the texture: a
  // border of 12 on a sprite 16 wide becomes 8.
  const float bx = std::clamp(borderPixels, 0.0f, sprite.width() * 0.5f);
  const float by = std::clamp(borderPixels, 0.0f, sprite.height() * 0.5f);
  // Corners keep their size unless the box is too small for them.
  const float dx = std::min(bx * borderScale, dst.w * 0.5f), dy = std::min(by * borderScale, dst.h * 0.5f);
  const float left = std::round(dst.x), top = std::round(dst.y);
  // At least one pixel each way: a box from 10.1 to 10.4 rounds to 10 at both ends, and right
  // becomes 11.
  const float right = std::max(left + 1, std::round(dst.right())), bottom = std::max(top + 1, std::round(dst.bottom()));
  const float xs[4] = {left, std::round(left + dx), std::round(right - dx), right};
  const float ys[4] = {top, std::round(top + dy), std::round(bottom - dy), bottom};
  const float us[4] = {sprite.x() / tw, (sprite.x() + bx) / tw, (sprite.x() + sprite.width() - bx) / tw,
                       (sprite.x() + sprite.width()) / tw};
  const float vs[4] = {sprite.y() / th, (sprite.y() + by) / th, (sprite.y() + sprite.height() - by) / th,
                       (sprite.y() + sprite.height()) / th};
  std::vector<Vertex2D> v;
  // Nine pieces of two triangles, six vertices each.
  v.reserve(54);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Rounding can leave a piece no width: with left 0, right 5 and dx 2.5 both inner edges land
      // on 3, so the middle column is skipped and the outer ones take 3 and 2 pixels.
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      const Vertex2D a{{xs[col], ys[row]}, tint, {us[col], vs[row]}};
      const Vertex2D b{{xs[col + 1], ys[row]}, tint, {us[col + 1], vs[row]}};
      const Vertex2D c{{xs[col + 1], ys[row + 1]}, tint, {us[col + 1], vs[row + 1]}};
      const Vertex2D d{{xs[col], ys[row + 1]}, tint, {us[col], vs[row + 1]}};
      v.insert(v.end(), {a, b, c, a, c, d});
    }
  drawTriangles(v, texture);
}

void Draw2D::drawText(std::string_view text, Rect box, const TextStyle& style) {
  if (text.empty()) return;
  drawTextLayout(render_.text().layout(text, style, style.wrap ? box.w : 0), box, style);
}

void Draw2D::drawTextLayout(const TextLayout& layout, Rect box, const TextStyle& style) {
  GpuCanvas* canvas = render_.canvas();
  if (!canvas || layout.lines.empty()) return;
  float top = box.y;
  // A layout taller than its box gives a negative difference: 30 high in a box of 20, it starts 5
  // above the box when centred.
  if (style.valign == TextVAlign::Middle) top += (box.h - layout.size.y) * 0.5f;
  else if (style.valign == TextVAlign::Bottom) top += box.h - layout.size.y;
  for (std::size_t i = 0; i < layout.lines.size(); ++i) {
    const TextLine& line = layout.lines[i];
    float left = box.x;
    if (style.align == TextAlign::Centre) left += (box.w - line.width) * 0.5f;
    else if (style.align == TextAlign::Right) left += box.w - line.width;
    // Whole pixels: the strings are drawn one texel to one pixel, crisp.
    const float y = std::round(top + layout.lineHeight * static_cast<float>(i));
    for (const TextRun& run : line.runs) {
      // Also true of an empty run. Skipping moves nothing, since each run carries its own x.
      if (run.text.find_first_not_of(' ') == std::string::npos) continue;
      // Asked for by text and size alone; the colour is applied as the quad's tint.
      Texture* texture = render_.text().runTexture(run.text, style.size);
      if (!texture) continue;
      Vec2 corners[4];
      cornersOf(
          {std::round(left + run.x), y, static_cast<float>(texture->width()), static_cast<float>(texture->height())},
          corners);
      canvas->quad(texture, corners, kWholeUv, Color32::fromColor(run.color));
    }
  }
}

void Draw2D::drawTriangles(const std::vector<Vertex2D>& vertices, Texture* texture) {
  GpuCanvas* canvas = render_.canvas();
  if (!canvas || vertices.size() < 3) return;
  // Leftover vertices that make no whole triangle are dropped: 8 become 6.
  const std::size_t n = vertices.size() - vertices.size() % 3;
  std::vector<GpuVertex> v;
  std::vector<std::uint32_t> indices;
  v.reserve(n);
  indices.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const Vertex2D& p = vertices[i];
    v.push_back({p.position.x, p.position.y, p.uv.x, p.uv.y, Color32::fromColor(p.color)});
    indices.push_back(static_cast<std::uint32_t>(i));
  }
  canvas->mesh(texture, v.data(), v.size(), indices.data(), indices.size());
}

void Draw2D::pushClip(Rect r) {
  // The first clip is cut to the surface and later ones to the top entry, so each entry lies
  // within those below it and a pop needs no recalculation.
  clips_.push_back(clips_.empty() ? r.intersect(clip()) : r.intersect(clips_.back()));
  applyClip();
}

void Draw2D::popClip() {
  // A pop with nothing on the stack just clears the canvas's clip again.
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

Rect Draw2D::clip() const {
  if (!clips_.empty()) return clips_.back();
  const Vec2 size = screenSize();
  return {0, 0, size.x, size.y};
}

void Draw2D::applyClip() {
  GpuCanvas* canvas = render_.canvas();
  if (!canvas) return;
  if (clips_.empty()) {
    canvas->setClip(std::nullopt);
    return;
  }
  const Rect c = clips_.back();
  // Anything under one pixel counts as empty, so a clip 0.6 wide hides everything too.
  canvas->setClip(c.w < 1 || c.h < 1 ? PixelRect{} : PixelRect::around(c));  // an empty clip hides everything
}

}  // namespace pz
