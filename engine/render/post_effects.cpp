/*
 * Grades an already drawn view by blending filled rectangles over it, then stretches a small
 * vignette texture on top. The steps run in a fixed order (tint, brightness, flattening toward
 * grey, vignette), and each works on the result of the one before. The vignette texture is kept
 * between calls and rebuilt only when its clamped settings or colour differ.
 */
#include "engine/render/post_effects.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/post_processing.h"
#include "engine/render/render_system.h"

namespace pz {

namespace {

constexpr Color kMidGrey{0.5f, 0.5f, 0.5f, 1};
constexpr int kVignetteWidth = 160;
constexpr int kVignetteHeight = 90;

void fillWith(SDL_Renderer* renderer, SDL_BlendMode mode, Color c, const SDL_FRect& rect) {
  const Color32 c8 = Color32::fromColor(c);
  SDL_SetRenderDrawBlendMode(renderer, mode);
  SDL_SetRenderDrawColor(renderer, c8.r, c8.g, c8.b, c8.a);
  SDL_RenderFillRectF(renderer, &rect);
}

float smoothstep(float edge0, float edge1, float x) {
  // Avoids dividing by zero or a negative width by becoming a hard step at edge1.
  if (edge1 <= edge0) return x >= edge1 ? 1.0f : 0.0f;
  const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

Texture* PostEffects::vignette(const PostProcessing& post) {
  // Clamping comes before the comparison, so 1 and 1.5 share one cached picture. The initial −1 in
  // both cached fields lies outside the clamped ranges and cannot match.
  const float intensity = std::clamp(post.vignetteIntensity, 0.0f, 1.0f);
  const float smoothness = std::clamp(post.vignetteSmoothness, 0.01f, 1.0f);
  if (vignette_ && intensity == intensity_ && smoothness == smoothness_ && post.vignetteColor == color_)
    return vignette_.get();
  intensity_ = intensity;
  smoothness_ = smoothness;
  color_ = post.vignetteColor;
  const float inner = 1 - smoothness;
  const Color32 rgb = Color32::fromColor(post.vignetteColor);
  std::vector<Color32> pixels;
  pixels.reserve(kVignetteWidth * kVignetteHeight);
  for (int y = 0; y < kVignetteHeight; ++y) {
    for (int x = 0; x < kVignetteWidth; ++x) {
      const float dx = (x + 0.5f) / kVignetteWidth * 2 - 1, dy = (y + 0.5f) / kVignetteHeight * 2 - 1;
      const float distance = std::sqrt(dx * dx + dy * dy) / std::numbers::sqrt2_v<float>;  // 1 at the corners
      // With intensity 0.35, smoothness 0.5 and an opaque colour, inner is 0.5; at distance 0.75
      // the curve gives 0.5, so a is 0.175 and the stored alpha 45.
      const float a = std::clamp(post.vignetteColor.a, 0.0f, 1.0f) * intensity * smoothstep(inner, 1, distance);
      pixels.push_back({rgb.r, rgb.g, rgb.b, static_cast<std::uint8_t>(std::lround(a * 255))});
    }
  }
  if (!vignette_) {
    vignette_ = std::make_shared<Texture>(kVignetteWidth, kVignetteHeight, std::move(pixels));
    vignette_->name = "vignette";
  } else {
    vignette_->setPixels(std::move(pixels));
  }
  vignette_->filter = FilterMode::Bilinear;
  return vignette_.get();
}

void PostEffects::apply(RenderSystem& render, const PostProcessing& post, Rect view) {
  SDL_Renderer* renderer = render.renderer();
  if (!renderer || view.w <= 0 || view.h <= 0) return;
  const SDL_FRect rect{view.x, view.y, view.w, view.h};

  if (post.tint != Color::white()) fillWith(renderer, SDL_BLENDMODE_MOD, {post.tint.r, post.tint.g, post.tint.b, 1}, rect);

  const float brightness = std::clamp(post.brightness, -1.0f, 1.0f);
  if (brightness > 0) fillWith(renderer, SDL_BLENDMODE_ADD, {brightness, brightness, brightness, 1}, rect);
  if (brightness < 0) {
    // Brightness −0.25 keeps 0.75 of each channel; −1 keeps nothing and gives black.
    const float keep = 1 + brightness;
    fillWith(renderer, SDL_BLENDMODE_MOD, {keep, keep, keep, 1}, rect);
  }

  // Flattening toward mid-grey lowers contrast and, more gently, saturation.
  const float contrastFade = 1 - std::clamp(post.contrast, 0.0f, 1.0f);
  const float saturationFade = (1 - std::clamp(post.saturation, 0.0f, 1.0f)) * 0.6f;
  // The two fades combine as successive blends would: contrast 0.8 and saturation 0.5 give fades
  // of 0.2 and 0.3, so 1 − 0.8 × 0.7 = 0.44. Settings above 1 are clamped and add no fade.
  const float fade = 1 - (1 - contrastFade) * (1 - saturationFade);
  if (fade > 0) fillWith(renderer, SDL_BLENDMODE_BLEND, {kMidGrey.r, kMidGrey.g, kMidGrey.b, fade}, rect);

  if (post.vignetteIntensity > 0)
    if (SDL_Texture* gpu = render.gpuTexture(*vignette(post))) SDL_RenderCopyF(renderer, gpu, nullptr, &rect);
  // Whichever fills ran, later drawing starts from ordinary alpha blending.
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

}  // namespace pz
