#pragma once
// Pictures as plain data: textures (pixels) and sprites (a rectangle of a texture with a pivot and a
// size in world units). The drawing system uploads textures lazily; physics reads the pixels to
// trace outlines. Sound clips belong to the sound system (engine/audio).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace pz {

enum class FilterMode { Point, Bilinear };

/// RGBA8 pixels, row 0 at the top.
class Texture {
 public:
  Texture(int width, int height, std::vector<Color32> pixels = {});
  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<Color32>& pixels() const { return pixels_; }
  Color32 pixel(int x, int y) const;            ///< transparent outside the texture
  void setPixels(std::vector<Color32> pixels);  ///< must hold width × height pixels
  FilterMode filter = FilterMode::Point;
  /// Rises with every change of the pixels, so the drawing system knows to upload again.
  std::uint32_t version() const { return version_; }
  std::string name;
  /// Slot for the drawing system's uploaded copy; owned and interpreted by it.
  std::shared_ptr<void> gpuCache;

 private:
  int width_, height_;
  std::vector<Color32> pixels_;
  std::uint32_t version_ = 1;
};

/// A rectangle of a texture, placed in the world by its pivot at pixelsPerUnit pixels per unit.
class Sprite {
 public:
  /// The whole texture, pivot in [0, 1] of the rectangle from its bottom-left corner.
  Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit = 32, Vec2 pivot = {0.5f, 0.5f});
  Sprite(std::shared_ptr<Texture> texture, int x, int y, int w, int h, float pixelsPerUnit, Vec2 pivot);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  int x() const { return x_; }  ///< rectangle in texture pixels, from the top-left
  int y() const { return y_; }
  int width() const { return w_; }
  int height() const { return h_; }
  float pixelsPerUnit() const { return ppu_; }
  Vec2 pivot() const { return pivot_; }
  /// Size in world units.
  Vec2 size() const { return {w_ / ppu_, h_ / ppu_}; }
  /// Local bounds in world units: bottom-left and top-right relative to the pivot.
  Vec2 boundsMin() const { return {-pivot_.x * w_ / ppu_, -pivot_.y * h_ / ppu_}; }
  Vec2 boundsMax() const { return {(1 - pivot_.x) * w_ / ppu_, (1 - pivot_.y) * h_ / ppu_}; }
  /// The pixel at (px, py) of the rectangle, py from its top.
  Color32 pixel(int px, int py) const { return texture_->pixel(x_ + px, y_ + py); }
  std::string name;

 private:
  std::shared_ptr<Texture> texture_;
  int x_ = 0, y_ = 0, w_ = 0, h_ = 0;
  float ppu_ = 32;
  Vec2 pivot_{0.5f, 0.5f};
};

}  // namespace pz
