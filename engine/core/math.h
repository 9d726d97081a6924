#pragma once
// Small vector, quaternion, colour and affine-matrix types for a side-on 2D world that still keeps
// a full 3D transform (objects can be turned about x and y and are then drawn as the affine image).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>

namespace pz {

constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr explicit Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float dot(Vec3 o) const { return x * o.x + y * o.y + z * o.z; }
  constexpr Vec3 cross(Vec3 o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
  constexpr Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
};

/// Unit quaternion; the 2D game mostly turns about z, but x and y turns are kept and drawn.
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  static constexpr Quat identity() { return {}; }
  /// Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
  static Quat euler(float xDeg, float yDeg, float zDeg);
  static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
  static Quat aroundZ(float deg) { return euler(0, 0, deg); }
  Vec3 eulerAngles() const;  ///< degrees, each in [0, 360)
  float zDegrees() const;    ///< the turn about z in degrees, in (-180, 180]
  constexpr Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Quat inverse() const { return {-x, -y, -z, w}; }
  Vec3 rotate(Vec3 v) const;
  Quat normalized() const;
  constexpr bool operator==(const Quat&) const = default;
};

/// Colour with four float channels in [0, 1].
struct Color {
  float r = 0, g = 0, b = 0, a = 0;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  /// Hue, saturation and value in [0, 1] to RGB with the given alpha.
  static Color fromHSV(float h, float s, float v, float a = 1);
  /// "#rrggbb" or "#rrggbbaa" (either case) as a colour; nullopt for anything else.
  static std::optional<Color> fromHex(std::string_view text);
  void toHSV(float& h, float& s, float& v) const;
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
};

/// Colour with four 8-bit channels.
struct Color32 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  constexpr bool operator==(const Color32&) const = default;
  constexpr Color toColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  static Color32 fromColor(Color c) {
    // Rounded half away from zero, as std::lround does, without its call: the fraction of a value
    // in [0, 255] is exact. (Not a number gives 0.)
    auto ch = [](float f) {
      const float x = std::clamp(f, 0.0f, 1.0f) * 255;
      if (!(x >= 0)) return std::uint8_t{0};
      const int whole = static_cast<int>(x);
      return static_cast<std::uint8_t>(whole + (x - static_cast<float>(whole) >= 0.5f));
    };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
  }
  /// "#rrggbb" or "#rrggbbaa" (either case) as bytes, alpha 255 when left out; nullopt for
  /// anything else. Color::fromHex and the pixel-art palettes both read colours through this.
  static std::optional<Color32> fromHex(std::string_view text);
};

// In the header, so the pixel-art tool can use it without linking core (see tools/pixelart).
inline std::optional<Color32> Color32::fromHex(std::string_view text) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return std::nullopt;
  const auto digit = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint8_t channels[4] = {255, 255, 255, 255};
  for (std::size_t i = 1; i < text.size(); i += 2) {
    const int hi = digit(text[i]), lo = digit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    channels[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return Color32{channels[0], channels[1], channels[2], channels[3]};
}

/// Affine 3D transform as a row-major 3x4 matrix (the last row is implicitly 0 0 0 1).
struct Affine {
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  static Affine trs(Vec3 t, Quat r, Vec3 s);
  Affine operator*(const Affine& o) const;
  Vec3 point(Vec3 p) const;      ///< transforms a point
  Vec3 direction(Vec3 d) const;  ///< transforms a direction (no translation)
  Vec3 translation() const { return {m[0][3], m[1][3], m[2][3]}; }
  Affine inverse() const;  ///< general inverse; a flat one (depth scale 0) inverts in the plane, another singular one
                           ///< yields the identity
};

}  // namespace pz
