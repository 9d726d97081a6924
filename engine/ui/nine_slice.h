#pragma once
// Nine-slice drawing for widget images with the slice edges on whole window pixels, so the
// nine pieces meet without seams at any canvas scale (the rasteriser leaves a gap between
// pieces that end inside a pixel).

#include "engine/core/assets.h"
#include "engine/render/draw2d.h"

namespace pz {

/// Draws sprite over dst (window pixels): corners of borderPixels sprite pixels drawn at
/// borderPixels × borderScale window pixels (less when dst is too small), edges and middle stretched.
void drawNineSlice(Draw2D& draw, const Sprite& sprite, Rect dst, float borderPixels, float borderScale, Color tint);

}  // namespace pz
