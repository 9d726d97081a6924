/*
 * Fits a sprite's shape inside a box by comparing the two width-to-height ratios and shrinking the
 * side that has room to spare.
 */
#include "engine/ui/image.h"

namespace pz {

Rect Image::fitted(Rect box) const {
  if (!preserveAspect || !sprite || sprite->width() <= 0 || sprite->height() <= 0 || box.w <= 0 || box.h <= 0)
    return box;
  const float aspect = float(sprite->width()) / float(sprite->height());
  // A 100 × 100 sprite in a 300 × 100 box becomes 100 wide and starts 100 further right.
  if (box.w / box.h > aspect) {
    const float w = box.h * aspect;
    return {box.x + (box.w - w) / 2, box.y, w, box.h};
  }
  const float h = box.w / aspect;
  return {box.x, box.y + (box.h - h) / 2, box.w, h};
}

}  // namespace pz
