/*
 * Cuts the target and the sprite along four vertical and four horizontal lines each, and draws the
 * cells between them as textured triangles in one call. Target lines are rounded to whole pixels,
 * and neighbouring cells share them, so they meet exactly. Texture lines are fractions of the
 * whole texture, since a sprite may cover only part of it.
 */
#include "engine/ui/nine_slice.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pz {

void drawNineSlice(Draw2D& draw, const Sprite& sprite, Rect dst, float borderPixels, float borderScale, Color tint) {
  Texture* texture = sprite.texture().get();
  if (!texture || texture->width() <= 0 || texture->height() <= 0 || dst.w <= 0 || dst.h <= 0) return;
  const float tw = float(texture->width()), th = float(texture->height());
  // At most half the sprite, so that opposite borders cannot cross.
  const float bx = std::clamp(borderPixels, 0.0f, sprite.width() * 0.5f);
  const float by = std::clamp(borderPixels, 0.0f, sprite.height() * 0.5f);
  // Corners shrink in a small target: a 20 pixel border at scale 1 in a width of 30 gives dx = 15,
  // leaving the middle column empty.
  const float dx = std::min(bx * borderScale, dst.w * 0.5f), dy = std::min(by * borderScale, dst.h * 0.5f);
  const float left = std::round(dst.x), top = std::round(dst.y);
  // Rounding could collapse a thin target to nothing, so at least one pixel is kept on each axis.
  const float right = std::max(left + 1, std::round(dst.right())), bottom = std::max(top + 1, std::round(dst.bottom()));
  const float xs[4] = {left, std::round(left + dx), std::round(right - dx), right};
  const float ys[4] = {top, std::round(top + dy), std::round(bottom - dy), bottom};
  const float us[4] = {sprite.x() / tw, (sprite.x() + bx) / tw, (sprite.x() + sprite.width() - bx) / tw,
                       (sprite.x() + sprite.width()) / tw};
  const float vs[4] = {sprite.y() / th, (sprite.y() + by) / th, (sprite.y() + sprite.height() - by) / th,
                       (sprite.y() + sprite.height()) / th};
  std::vector<Vertex2D> v;
  // Nine cells of two triangles make 54 vertices.
  v.reserve(54);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
      const Vertex2D a{{xs[col], ys[row]}, tint, {us[col], vs[row]}};
      const Vertex2D b{{xs[col + 1], ys[row]}, tint, {us[col + 1], vs[row]}};
      const Vertex2D c{{xs[col + 1], ys[row + 1]}, tint, {us[col + 1], vs[row + 1]}};
      const Vertex2D d{{xs[col], ys[row + 1]}, tint, {us[col], vs[row + 1]}};
      v.insert(v.end(), {a, b, c, a, c, d});
    }
  draw.drawTriangles(v, texture);
}

}  // namespace pz
