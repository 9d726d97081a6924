#include "engine/render/cpu_grade.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace pz {

namespace {

// Eight or sixteen lanes: a compiler that has registers that wide for the machine at hand uses
// them (see gradeRows), and splits them into narrower ones elsewhere.
using F8 [[gnu::vector_size(32)]] = float;
using I8 [[gnu::vector_size(32)]] = std::int32_t;
using F16 [[gnu::vector_size(64)]] = float;
using I16 [[gnu::vector_size(64)]] = std::int32_t;

constexpr float kLumaR = 0.2126f, kLumaG = 0.7152f, kLumaB = 0.0722f;

struct Rows {
  std::uint8_t* pixels;
  const std::uint8_t* under;
  int w, h;
  const GradeSteps& s;
  bool gained, vignetted;
  const float* weights;
  const int *clearFrom, *clearTo;
};

/// One pixel the same way (the ends of rows too short to fill the lanes).
void gradeOne(std::uint8_t* p, const std::uint8_t* under, const GradeSteps& s, bool gained, float t) {
  float c[3] = {p[2] * (1 / 255.0f), p[1] * (1 / 255.0f), p[0] * (1 / 255.0f)};  // red, green, blue
  if (under) {
    const float clear = 1 - p[3] * (1 / 255.0f);
    for (int i = 0; i < 3; ++i) c[i] = c[i] + under[2 - i] * (1 / 255.0f) * clear;
  }
  if (gained)
    for (int i = 0; i < 3; ++i) c[i] = c[i] * s.gain[i] + s.offset;
  const float luma = c[0] * kLumaR + c[1] * kLumaG + c[2] * kLumaB;
  for (int i = 0; i < 3; ++i) {
    float v = std::clamp(luma + (c[i] - luma) * s.saturation, 0.0f, 1.0f);
    v = v + (s.vignette[i] - v) * t;
    // v is within 0..1 here, so adding a half and cutting rounds to nearest, as the lanes do.
    p[2 - i] = static_cast<std::uint8_t>(static_cast<int>(v * 255 + 0.5f));  // NOLINT(bugprone-incorrect-roundings)
  }
  p[3] = 255;
}

/// The rows, n pixels at a time in lanes of F and I. Always inlined, so each caller below builds it
/// for its own registers; nothing leaves it, since a call out would leave them.
template <class F, class I, int n>
[[gnu::always_inline]] inline void gradeRowsIn(const Rows& r) {
  const GradeSteps& s = r.s;
  const F zero = {}, one = zero + 1;
  for (int y = 0; y < r.h; ++y) {
    std::uint8_t* row = r.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.w) * 4;
    const float* weight =
        r.vignetted ? r.weights + static_cast<std::size_t>(y) * static_cast<std::size_t>(r.w) : nullptr;
    const int clearFrom = r.vignetted ? r.clearFrom[y] : 0, clearTo = r.vignetted ? r.clearTo[y] : r.w;
    int x = 0;
    for (; x + n <= r.w; x += n) {
      std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      // Each lane one pixel, its bytes B, G, R, A from the lowest (x86 and ARM are little-endian).
      I packed;
      std::memcpy(&packed, p, sizeof packed);
      F b = __builtin_convertvector(packed & 0xff, F);
      F g = __builtin_convertvector((packed >> 8) & 0xff, F);
      F c = __builtin_convertvector((packed >> 16) & 0xff, F);
      b *= 1 / 255.0f;
      g *= 1 / 255.0f;
      c *= 1 / 255.0f;  // red
      if (r.under) {
        I below;
        std::memcpy(&below, r.under + (p - r.pixels), sizeof below);
        const F clear = 1 - __builtin_convertvector((packed >> 24) & 0xff, F) * (1 / 255.0f);
        b = b + __builtin_convertvector(below & 0xff, F) * (1 / 255.0f) * clear;
        g = g + __builtin_convertvector((below >> 8) & 0xff, F) * (1 / 255.0f) * clear;
        c = c + __builtin_convertvector((below >> 16) & 0xff, F) * (1 / 255.0f) * clear;
      }
      if (r.gained) {
        c = c * s.gain[0] + s.offset;
        g = g * s.gain[1] + s.offset;
        b = b * s.gain[2] + s.offset;
      }
      const F luma = c * kLumaR + g * kLumaG + b * kLumaB;
      c = luma + (c - luma) * s.saturation;
      g = luma + (g - luma) * s.saturation;
      b = luma + (b - luma) * s.saturation;
      c = c < zero ? zero : c > one ? one : c;
      g = g < zero ? zero : g > one ? one : g;
      b = b < zero ? zero : b > one ? one : b;
      if (x < clearFrom || x + n > clearTo) {
        F t;
        std::memcpy(&t, weight + x, sizeof t);
        t = s.vignette[3] * t;
        c = c + (zero + s.vignette[0] - c) * t;
        g = g + (zero + s.vignette[1] - g) * t;
        b = b + (zero + s.vignette[2] - b) * t;
      }
      const I out = __builtin_convertvector(b * 255 + 0.5f, I) | __builtin_convertvector(g * 255 + 0.5f, I) << 8 |
                    __builtin_convertvector(c * 255 + 0.5f, I) << 16 | static_cast<std::int32_t>(0xff000000u);
      std::memcpy(p, &out, sizeof out);
    }
    for (; x < r.w; ++x) {
      std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
      gradeOne(p, r.under ? r.under + (p - r.pixels) : nullptr, s, r.gained,
               r.vignetted ? s.vignette[3] * weight[x] : 0);
    }
  }
}

// On x86 the eight lanes are built for wide registers as well as the plain ones, picked when the
// program loads, and sixteen for the widest where the processor has them.
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target_clones("avx2", "default")]] void gradeRows8(const Rows& r) { gradeRowsIn<F8, I8, 8>(r); }
[[gnu::target("avx512f")]] void gradeRows16(const Rows& r) { gradeRowsIn<F16, I16, 16>(r); }
void gradeRows(const Rows& r) {
  static const bool widest = __builtin_cpu_supports("avx512f");
  if (widest) gradeRows16(r);
  else gradeRows8(r);
}
#else
void gradeRows(const Rows& r) { gradeRowsIn<F8, I8, 8>(r); }
#endif

}  // namespace

void CpuGrade::weigh(int w, int h, float edgeStart) {
  if (w == w_ && h == h_ && edgeStart == edgeStart_) return;
  w_ = w;
  h_ = h;
  edgeStart_ = edgeStart;
  weights_.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  clearFrom_.assign(static_cast<std::size_t>(h), 0);
  clearTo_.assign(static_cast<std::size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    // As the shader finds it: the pixel's centre in the view's 0..1, to -1..1, its length scaled to
    // 1 at a corner, and smoothstep(edgeStart, 1, distance).
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2 - 1;
    float* row = weights_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
    for (int x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2 - 1;
      const float d = std::sqrt(u * u + v * v) * 0.70710678f;
      const float t = std::clamp((d - edgeStart) / (1 - edgeStart), 0.0f, 1.0f);
      row[x] = t * t * (3 - 2 * t);
    }
    // The distance only grows away from the middle column, so the zeros are one run about it.
    int from = w / 2, to = w / 2;
    while (from > 0 && row[from - 1] == 0) --from;
    while (to < w && row[to] == 0) ++to;
    clearFrom_[static_cast<std::size_t>(y)] = from;
    clearTo_[static_cast<std::size_t>(y)] = to;
  }
}

void CpuGrade::run(std::uint8_t* pixels, int w, int h, const GradeSteps& s, const std::uint8_t* under) {
  if (w <= 0 || h <= 0) return;
  const bool vignetted = s.vignette[3] != 0;
  if (vignetted) weigh(w, h, std::min(s.edgeStart, 0.999f));
  const bool gained = s.gain[0] != 1 || s.gain[1] != 1 || s.gain[2] != 1 || s.offset != 0;
  gradeRows({pixels, under, w, h, s, gained, vignetted, weights_.data(), clearFrom_.data(), clearTo_.data()});
}

}  // namespace pz
