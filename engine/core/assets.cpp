/*
 * Holds the pixel storage behind textures and the rectangles sprites cut from them, keeping a
 * texture's pixel count equal to width times height so lookups stay in range.
 */
#include "engine/core/assets.h"

#include <algorithm>

#include "engine/core/assert.h"

namespace pz {

Texture::Texture(int width, int height, std::vector<Color32> pixels)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), pixels_(std::move(pixels)) {
  // Pads a short or empty list with default pixels and cuts a long one.
  pixels_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
}

Color32 Texture::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture::setPixels(std::vector<Color32> pixels) {
  PZ_ASSERT(pixels.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_),
            "a texture's pixels are replaced by as many as it holds");
  // Release builds drop the assert, so this keeps pixel() within the buffer whatever was passed.
  pixels.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_));
  pixels_ = std::move(pixels);
  ++version_;
}

// A pixelsPerUnit of zero or less becomes 32, since size() divides by it.
Sprite::Sprite(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot)
    : texture_(std::move(texture)), ppu_(pixelsPerUnit > 0 ? pixelsPerUnit : 32), pivot_(pivot) {
  if (texture_) {
    w_ = texture_->width();
    h_ = texture_->height();
  }
}

Sprite::Sprite(std::shared_ptr<Texture> texture, int x, int y, int w, int h, float pixelsPerUnit, Vec2 pivot)
    : texture_(std::move(texture)),
      x_(x),
      y_(y),
      w_(w),
      h_(h),
      ppu_(pixelsPerUnit > 0 ? pixelsPerUnit : 32),
      pivot_(pivot) {}

}  // namespace pz
