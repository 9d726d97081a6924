/*
 * Does the rotation, colour and matrix arithmetic behind the small math types. Quaternions are
 * built from degrees, read back as degrees and used to turn vectors; matrices built from those
 * turns then compose, carry points and invert. Colour conversion stands apart from this path. No
 * function keeps state between calls.
 */
#include "engine/core/math.h"

namespace pz {

Quat Quat::euler(float xDeg, float yDeg, float zDeg) {
  auto half = [](float deg) { return deg * kDegToRad * 0.5f; };
  const Quat qx{std::sin(half(xDeg)), 0, 0, std::cos(half(xDeg))};
  const Quat qy{0, std::sin(half(yDeg)), 0, std::cos(half(yDeg))};
  const Quat qz{0, 0, std::sin(half(zDeg)), std::cos(half(zDeg))};
  return (qy * qx * qz).normalized();
}

Vec3 Quat::eulerAngles() const {
  // Inverse of euler(): rotation = Ry * Rx * Rz.
  const float sinX = std::clamp(2 * (w * x - y * z), -1.0f, 1.0f);
  float ex, ey, ez;
  // Past about 89.2 degrees of x turn, the y and z turns act about nearly the same axis. Z is then
  // given as 0 and y takes both: euler(90, 30, 10) reads back as about (90, 20, 0).
  if (std::abs(sinX) > 0.9999f) {
    ex = std::asin(sinX);
    ey = std::atan2(-2 * (x * z - w * y), 1 - 2 * (y * y + z * z));
    ez = 0;
  } else {
    ex = std::asin(sinX);
    ey = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y));
    ez = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z));
  }
  // fmod keeps the sign, so -90 needs the added 360 to become 270.
  auto wrap = [](float rad) {
    float d = std::fmod(rad * kRadToDeg, 360.0f);
    return d < 0 ? d + 360.0f : d;
  };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

float Quat::zDegrees() const {
  // Angle of the rotated x axis in the xy plane; exact for pure z turns.
  const Vec3 ax = rotate({1, 0, 0});
  return std::atan2(ax.y, ax.x) * kRadToDeg;
}

// Expands q * v * inverse(q) into two cross products, which holds only for a unit quaternion. For
// 90 degrees about z, (1, 0, 0) gives t = (0, 1.414, 0) and ends at (0, 1, 0).
Vec3 Quat::rotate(Vec3 v) const {
  const Vec3 u{x, y, z};
  const Vec3 t = u.cross(v) * 2.0f;
  return v + t * w + u.cross(t);
}

Quat Quat::normalized() const {
  const float n = std::sqrt(x * x + y * y + z * z + w * w);
  // Zero length yields the identity rather than a division by zero.
  if (n <= 0) return {};
  return {x / n, y / n, z / n, w / n};
}

std::optional<Color> Color::fromHex(std::string_view text) {
  if (const std::optional<Color32> bytes = Color32::fromHex(text)) return bytes->toColor();
  return std::nullopt;
}

Color Color::fromHSV(float h, float s, float v, float a) {
  // Hue wraps, so 1.25 and 0.25 match. A tiny negative hue can round up to 1, and the % 6 below
  // brings that back to sector 0.
  h = h - std::floor(h);
  const float sector = h * 6.0f;
  const int i = static_cast<int>(sector) % 6;
  const float f = sector - std::floor(sector);
  const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
  switch (i) {
    case 0: return {v, t, p, a};
    case 1: return {q, v, p, a};
    case 2: return {p, v, t, a};
    case 3: return {p, q, v, a};
    case 4: return {t, p, v, a};
    default: return {v, p, q, a};
  }
}

void Color::toHSV(float& h, float& s, float& v) const {
  const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const float d = mx - mn;
  v = mx;
  s = mx > 0 ? d / mx : 0;
  if (d <= 0) {
    h = 0;
    return;
  }
  // Red as the largest channel can give a negative hue: (1, 0, 0.5) gives -0.5, then -0.083, and
  // the final step wraps it to 0.917.
  if (mx == r) h = std::fmod((g - b) / d, 6.0f);
  else if (mx == g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  h /= 6.0f;
  if (h < 0) h += 1;
}

Affine Affine::trs(Vec3 t, Quat q, Vec3 s) {
  Affine a;
  // The columns are the turned axes, each stretched by its own scale, so a point is scaled, then
  // turned, then moved.
  const Vec3 cx = q.rotate({1, 0, 0}) * s.x, cy = q.rotate({0, 1, 0}) * s.y, cz = q.rotate({0, 0, 1}) * s.z;
  a.m[0][0] = cx.x;
  a.m[0][1] = cy.x;
  a.m[0][2] = cz.x;
  a.m[0][3] = t.x;
  a.m[1][0] = cx.y;
  a.m[1][1] = cy.y;
  a.m[1][2] = cz.y;
  a.m[1][3] = t.y;
  a.m[2][0] = cx.z;
  a.m[2][1] = cy.z;
  a.m[2][2] = cz.z;
  a.m[2][3] = t.z;
  return a;
}

Affine Affine::operator*(const Affine& o) const {
  Affine r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      float sum = m[i][0] * o.m[0][j] + m[i][1] * o.m[1][j] + m[i][2] * o.m[2][j];
      // The implied last row of o is 0 0 0 1, so only the last column picks up this matrix's
      // translation. The product applies o first.
      if (j == 3) sum += m[i][3];
      r.m[i][j] = sum;
    }
  }
  return r;
}

Vec3 Affine::point(Vec3 p) const {
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

Vec3 Affine::direction(Vec3 d) const {
  return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
          m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}

Affine Affine::inverse() const {
  const float a = m[0][0], b = m[0][1], c = m[0][2], d = m[1][0], e = m[1][1], f = m[1][2], g = m[2][0], h = m[2][1],
              i = m[2][2];
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (std::abs(det) < 1e-12f) {
    // A flat transform (depth scale 0, which 2D game code sets) still inverts within the plane:
    // a unit depth axis stands in for the missing one.
    const bool flat = c == 0 && f == 0 && i == 0 && g == 0 && h == 0 && std::abs(a * e - b * d) >= 1e-12f;
    if (!flat) return {};
    Affine full = *this;
    full.m[2][2] = 1;
    // Recurses once at most: the determinant is now a * e - b * d, already found large enough.
    return full.inverse();
  }
  const float inv = 1.0f / det;
  Affine r;
  r.m[0][0] = (e * i - f * h) * inv;
  r.m[0][1] = (c * h - b * i) * inv;
  r.m[0][2] = (b * f - c * e) * inv;
  r.m[1][0] = (f * g - d * i) * inv;
  r.m[1][1] = (a * i - c * g) * inv;
  r.m[1][2] = (c * d - a * f) * inv;
  r.m[2][0] = (d * h - e * g) * inv;
  r.m[2][1] = (b * g - a * h) * inv;
  r.m[2][2] = (a * e - b * d) * inv;
  const Vec3 t = translation();
  // Undoing the move comes before undoing the turn and scale, so the new translation is the old
  // one negated and passed through the inverted 3x3 part.
  for (int row = 0; row < 3; ++row) r.m[row][3] = -(r.m[row][0] * t.x + r.m[row][1] * t.y + r.m[row][2] * t.z);
  return r;
}

}  // namespace pz
