#pragma once
// Outlines of sprites and their split into convex pieces, for polygon colliders.
//
// traceMask finds the outline of each island of opaque pixels (holes are filled, and pixels that
// touch only at a corner are joined so every outline is a simple polygon); simplifyOutline drops
// corners that stray less than a tolerance from the line between their neighbours; convexPieces
// splits a simple polygon into convex pieces of at most a given number of corners.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace pz {

class Sprite;

/// Outlines of a w × h mask (row 0 at the top; non-zero is solid), counter-clockwise, in pixel
/// units with y up from the bottom edge. Outlines of islands smaller than minPixels are dropped.
std::vector<std::vector<Vec2>> traceMask(const std::vector<std::uint8_t>& mask, int w, int h, int minPixels = 2);

/// The outline kept by Douglas–Peucker with the given tolerance, for a closed polygon.
std::vector<Vec2> simplifyOutline(const std::vector<Vec2>& loop, float tolerance);

/// Convex pieces (each counter-clockwise, at most maxCorners corners) covering a simple polygon of
/// either winding. A polygon that cannot be split cleanly yields its convex hull, reduced to
/// maxCorners.
std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& polygon, int maxCorners = 8);

/// Twice the signed area; positive for counter-clockwise.
float signedArea2(const std::vector<Vec2>& polygon);
float signedArea2(const Vec2* polygon, std::size_t n);

/// The convex hull, counter-clockwise, without collinear corners.
std::vector<Vec2> convexHull(std::vector<Vec2> points);
/// The same hull written into out, which has room for 2n corners; sorts the n points in place
/// and returns the hull's corner count. For the many small shapes of a spawn, without allocating.
std::size_t convexHullInto(Vec2* points, std::size_t n, Vec2* out);

/// Outlines of a sprite's pixels with alpha at least alphaThreshold, in the sprite's local space
/// (world units around its pivot), simplified to within about one pixel.
std::vector<std::vector<Vec2>> traceSpriteOutlines(const Sprite& sprite, std::uint8_t alphaThreshold = 128);

}  // namespace pz
