#include "engine/render/post_effects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/geometry_batch.h"
#include "engine/render/post_processing.h"

namespace pz {

namespace {

constexpr Color kMidGrey{0.5f, 0.5f, 0.5f, 1};
constexpr int kVignetteColumns = 32;
constexpr int kVignetteRows = 18;

void fillWith(SDL_Renderer* renderer, SDL_BlendMode mode, Color c, const SDL_FRect& rect) {
  const Color32 c8 = Color32::fromColor(c);
  SDL_SetRenderDrawBlendMode(renderer, mode);
  SDL_SetRenderDrawColor(renderer, c8.r, c8.g, c8.b, c8.a);
  SDL_RenderFillRectF(renderer, &rect);
}

float smoothstep(float edge0, float edge1, float x) {
  if (edge1 <= edge0) return x >= edge1 ? 1.0f : 0.0f;
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

/// A grid over the view whose vertex alpha rises from the inner radius to the corners; colours
/// between vertices are interpolated, so it reads as a smooth gradient.
void drawVignette(SDL_Renderer* renderer, const PostProcessing& post, Rect view) {
  const float intensity = std::clamp(post.vignetteIntensity, 0.0f, 1.0f);
  if (intensity <= 0) return;
  const float inner = 1 - std::clamp(post.vignetteSmoothness, 0.01f, 1.0f);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve((kVignetteColumns + 1) * (kVignetteRows + 1));
  for (int row = 0; row <= kVignetteRows; ++row) {
    for (int col = 0; col <= kVignetteColumns; ++col) {
      const float u = static_cast<float>(col) / kVignetteColumns, v = static_cast<float>(row) / kVignetteRows;
      const float dx = u * 2 - 1, dy = v * 2 - 1;
      const float distance = std::sqrt(dx * dx + dy * dy) / std::numbers::sqrt2_v<float>;  // 1 at the corners
      Color c = post.vignetteColor;
      c.a = intensity * smoothstep(inner, 1, distance);
      vertices.push_back(makeVertex({view.x + u * view.w, view.y + v * view.h}, c));
    }
  }
  std::vector<int> indices;
  indices.reserve(kVignetteColumns * kVignetteRows * 6);
  for (int row = 0; row < kVignetteRows; ++row) {
    for (int col = 0; col < kVignetteColumns; ++col) {
      const int a = row * (kVignetteColumns + 1) + col, b = a + 1, c = a + kVignetteColumns + 1, d = c + 1;
      for (int i : {a, b, d, a, d, c}) indices.push_back(i);
    }
  }
  GeometryBatch batch(renderer);
  batch.mesh(nullptr, vertices, indices);
}

}  // namespace

void applyPostProcessing(SDL_Renderer* renderer, const PostProcessing& post, Rect view) {
  if (!renderer || view.w <= 0 || view.h <= 0) return;
  const SDL_FRect rect{view.x, view.y, view.w, view.h};

  if (post.tint != Color::white()) fillWith(renderer, SDL_BLENDMODE_MOD, {post.tint.r, post.tint.g, post.tint.b, 1}, rect);

  const float brightness = std::clamp(post.brightness, -1.0f, 1.0f);
  if (brightness > 0) fillWith(renderer, SDL_BLENDMODE_ADD, {brightness, brightness, brightness, 1}, rect);
  if (brightness < 0) {
    const float keep = 1 + brightness;
    fillWith(renderer, SDL_BLENDMODE_MOD, {keep, keep, keep, 1}, rect);
  }

  // Flattening toward mid-grey lowers contrast and, more gently, saturation.
  const float contrastFade = 1 - std::clamp(post.contrast, 0.0f, 1.0f);
  const float saturationFade = (1 - std::clamp(post.saturation, 0.0f, 1.0f)) * 0.6f;
  const float fade = 1 - (1 - contrastFade) * (1 - saturationFade);
  if (fade > 0) fillWith(renderer, SDL_BLENDMODE_BLEND, {kMidGrey.r, kMidGrey.g, kMidGrey.b, fade}, rect);

  drawVignette(renderer, post, view);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace pz
