#pragma once
// Affine2: a 2D affine map (2×2 matrix and a translation), used to place a collider's local shape
// in its body's frame with the object's scale, mirroring and offset baked in.

#include <cmath>

#include "engine/core/math.h"

namespace pz {

struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;  // | a b | columns are the images of x and y
  float tx = 0, ty = 0;              // | c d |
  Vec2 apply(Vec2 p) const { return {a * p.x + b * p.y + tx, c * p.x + d * p.y + ty}; }
  float determinant() const { return a * d - b * c; }
  /// The larger of the two axis scales (how a circle's radius grows).
  float maxAxisScale() const { return std::max(std::hypot(a, c), std::hypot(b, d)); }
  /// The inverse map; a singular map yields the identity.
  Affine2 inverse() const {
    const float det = determinant();
    if (det == 0 || !std::isfinite(det)) return {};
    const float inv = 1 / det;
    Affine2 r{d * inv, -b * inv, -c * inv, a * inv, 0, 0};
    r.tx = -(r.a * tx + r.b * ty);
    r.ty = -(r.c * tx + r.d * ty);
    return r;
  }
  bool nearlyEquals(const Affine2& o, float tolerance = 1e-5f) const {
    auto close = [&](float x, float y) { return std::abs(x - y) <= tolerance * (1 + std::abs(x)); };
    return close(a, o.a) && close(b, o.b) && close(c, o.c) && close(d, o.d) && close(tx, o.tx) && close(ty, o.ty);
  }
  bool finite() const {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d) && std::isfinite(tx) &&
           std::isfinite(ty);
  }
  /// Finite, and no entry larger than limit in size (a scale or offset too large to mean anything).
  bool usable(float limit) const {
    for (float v : {a, b, c, d, tx, ty})
      if (!(std::abs(v) <= limit)) return false;
    return true;
  }
};

}  // namespace pz
