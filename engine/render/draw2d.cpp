#include "engine/render/draw2d.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/geometry_batch.h"
#include "engine/render/render_system.h"

namespace pz {

namespace {

/// Texture coordinates of a sprite's rectangle: left, top, right, bottom.
struct UvRect {
  float u0, v0, u1, v1;
};

UvRect uvOf(const Sprite& sprite) {
  const auto& t = *sprite.texture();
  const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
  return {sprite.x() / tw, sprite.y() / th, (sprite.x() + sprite.width()) / tw, (sprite.y() + sprite.height()) / th};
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
  if (r.w <= 0 || r.h <= 0) return;
  const SDL_Vertex v[4] = {makeVertex({r.x, r.y}, c), makeVertex({r.right(), r.y}, c),
                           makeVertex({r.right(), r.bottom()}, c), makeVertex({r.x, r.bottom()}, c)};
  GeometryBatch batch(render_.renderer());
  batch.quad(nullptr, v);
}

void Draw2D::drawRect(Rect r, Color c, float t) {
  if (t <= 0) return;
  t = std::min({t, r.w * 0.5f, r.h * 0.5f});
  fillRect({r.x, r.y, r.w, t}, c);
  fillRect({r.x, r.bottom() - t, r.w, t}, c);
  fillRect({r.x, r.y + t, t, r.h - 2 * t}, c);
  fillRect({r.right() - t, r.y + t, t, r.h - 2 * t}, c);
}

void Draw2D::drawSprite(const Sprite& sprite, Rect dst, Color tint, bool flipX, bool flipY) {
  if (!drawable(sprite) || dst.w == 0 || dst.h == 0) return;
  SDL_Texture* gpu = render_.gpuTexture(*sprite.texture());
  if (!gpu) return;
  UvRect uv = uvOf(sprite);
  if (flipX) std::swap(uv.u0, uv.u1);
  if (flipY) std::swap(uv.v0, uv.v1);
  const SDL_Vertex v[4] = {makeVertex({dst.x, dst.y}, tint, {uv.u0, uv.v0}),
                           makeVertex({dst.right(), dst.y}, tint, {uv.u1, uv.v0}),
                           makeVertex({dst.right(), dst.bottom()}, tint, {uv.u1, uv.v1}),
                           makeVertex({dst.x, dst.bottom()}, tint, {uv.u0, uv.v1})};
  GeometryBatch batch(render_.renderer());
  batch.quad(gpu, v);
}

void Draw2D::drawSpriteRotated(const Sprite& sprite, Rect dst, float degrees, Color tint) {
  if (!drawable(sprite)) return;
  SDL_Texture* gpu = render_.gpuTexture(*sprite.texture());
  if (!gpu) return;
  const UvRect uv = uvOf(sprite);
  const Vec2 c = dst.centre();
  const float a = -degrees * kDegToRad;  // screen y is down: counter-clockwise on screen
  const Vec2 ax{std::cos(a) * dst.w * 0.5f, std::sin(a) * dst.w * 0.5f};
  const Vec2 ay{-std::sin(a) * dst.h * 0.5f, std::cos(a) * dst.h * 0.5f};
  const SDL_Vertex v[4] = {makeVertex(c - ax - ay, tint, {uv.u0, uv.v0}), makeVertex(c + ax - ay, tint, {uv.u1, uv.v0}),
                           makeVertex(c + ax + ay, tint, {uv.u1, uv.v1}), makeVertex(c - ax + ay, tint, {uv.u0, uv.v1})};
  GeometryBatch batch(render_.renderer());
  batch.quad(gpu, v);
}

void Draw2D::drawSpriteSliced(const Sprite& sprite, Rect dst, float borderPixels, float borderScale, Color tint) {
  if (!drawable(sprite)) return;
  SDL_Texture* gpu = render_.gpuTexture(*sprite.texture());
  if (!gpu) return;
  const auto& t = *sprite.texture();
  const float tw = static_cast<float>(t.width()), th = static_cast<float>(t.height());
  const float bx = std::clamp(borderPixels, 0.0f, sprite.width() * 0.5f);
  const float by = std::clamp(borderPixels, 0.0f, sprite.height() * 0.5f);
  // Corners keep their size unless the box is too small for them.
  const float dx = std::min(bx * borderScale, dst.w * 0.5f), dy = std::min(by * borderScale, dst.h * 0.5f);
  const float xs[4] = {dst.x, dst.x + dx, dst.right() - dx, dst.right()};
  const float ys[4] = {dst.y, dst.y + dy, dst.bottom() - dy, dst.bottom()};
  const float us[4] = {sprite.x() / tw, (sprite.x() + bx) / tw, (sprite.x() + sprite.width() - bx) / tw,
                       (sprite.x() + sprite.width()) / tw};
  const float vs[4] = {sprite.y() / th, (sprite.y() + by) / th, (sprite.y() + sprite.height() - by) / th,
                       (sprite.y() + sprite.height()) / th};
  GeometryBatch batch(render_.renderer());
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      const SDL_Vertex v[4] = {makeVertex({xs[col], ys[row]}, tint, {us[col], vs[row]}),
                               makeVertex({xs[col + 1], ys[row]}, tint, {us[col + 1], vs[row]}),
                               makeVertex({xs[col + 1], ys[row + 1]}, tint, {us[col + 1], vs[row + 1]}),
                               makeVertex({xs[col], ys[row + 1]}, tint, {us[col], vs[row + 1]})};
      batch.quad(gpu, v);
    }
  }
}

void Draw2D::drawText(std::string_view text, Rect box, const TextStyle& style) {
  if (text.empty()) return;
  drawTextLayout(render_.text().layout(text, style, style.wrap ? box.w : 0), box, style);
}

void Draw2D::drawTextLayout(const TextLayout& layout, Rect box, const TextStyle& style) {
  render_.text().draw(render_.renderer(), layout, box, style);
}

void Draw2D::drawTriangles(const std::vector<Vertex2D>& vertices, Texture* texture) {
  if (vertices.size() < 3) return;
  SDL_Texture* gpu = texture ? render_.gpuTexture(*texture) : nullptr;
  if (texture && !gpu) return;
  std::vector<SDL_Vertex> v;
  v.reserve(vertices.size());
  for (const auto& p : vertices) v.push_back(makeVertex(p.position, p.color, p.uv));
  GeometryBatch batch(render_.renderer());
  batch.triangles(gpu, v.data(), v.size() - v.size() % 3);
}

void Draw2D::pushClip(Rect r) {
  clips_.push_back(clips_.empty() ? r.intersect(clip()) : r.intersect(clips_.back()));
  applyClip();
}

void Draw2D::popClip() {
  if (!clips_.empty()) clips_.pop_back();
  applyClip();
}

Rect Draw2D::clip() const {
  if (!clips_.empty()) return clips_.back();
  const Vec2 size = screenSize();
  return {0, 0, size.x, size.y};
}

void Draw2D::applyClip() {
  SDL_Renderer* r = render_.renderer();
  if (!r) return;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(r, nullptr);
    return;
  }
  const Rect c = clips_.back();
  // An empty clip must hide everything; SDL's back ends do not all agree on a zero-sized rectangle,
  // so use a one-pixel rectangle outside the surface instead.
  if (c.w < 1 || c.h < 1) {
    const SDL_Rect outside{-10, -10, 1, 1};
    SDL_RenderSetClipRect(r, &outside);
    return;
  }
  const SDL_Rect rect{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)),
                      static_cast<int>(std::ceil(c.right()) - std::floor(c.x)),
                      static_cast<int>(std::ceil(c.bottom()) - std::floor(c.y))};
  SDL_RenderSetClipRect(r, &rect);
}

}  // namespace pz
