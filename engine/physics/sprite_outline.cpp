/*
 * Turns the opaque pixels of a sprite into polygons, and polygons into convex pieces.
 * traceSpriteOutlines thresholds the alpha into a mask, has traceMask clean it and walk its
 * boundary into loops, thins each loop with simplifyOutline and scales it to the sprite's local
 * space. convexPieces is a separate step for a finished polygon: it clips ears into triangles,
 * merges them again, and falls back to the convex hull when clipping fails. The sign tests
 * throughout rely on counter-clockwise order, which traceMask produces and convexPieces restores.
 * No state is kept between calls.
 */
#include "engine/physics/sprite_outline.h"

#include <algorithm>
#include <cmath>

#include "engine/core/assets.h"

namespace pz {

namespace {

// Twice the signed area of the triangle o, a, b: positive when b lies to the left of the line from
// o to a. For (0,0), (1,0), (0,1) it is 1; with the last two swapped it is -1.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

/// Solid pixels of a mask, with holes filled and corner-only contacts joined, so that the outline
/// of each island is a simple polygon.
std::vector<std::uint8_t> cleanMask(const std::vector<std::uint8_t>& mask, int w, int h) {
  std::vector<std::uint8_t> m(static_cast<std::size_t>(w) * h);
  // Both sizes bound the copy, so a mask shorter than w * h leaves the remaining pixels empty.
  for (std::size_t i = 0; i < m.size() && i < mask.size(); ++i) m[i] = mask[i] ? 1 : 0;
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && m[y * w + x]; };
  std::vector<std::uint8_t> outside(m.size());
  std::vector<int> stack;
  // Each repair can call for the other: a joined corner may close off a new hole, and a filled
  // hole may touch another pixel at a corner. The passes repeat until one changes nothing, and
  // they end because pixels are only ever added.
  for (bool changed = true; changed;) {
    changed = false;
    // Holes: background that the border cannot reach.
    std::fill(outside.begin(), outside.end(), 0);
    stack.clear();
    auto seed = [&](int x, int y) {
      const int i = y * w + x;
      if (!m[i] && !outside[i]) {
        // Marked when pushed, not when popped, so a pixel enters the stack at most once per flood.
        outside[i] = 1;
        stack.push_back(i);
      }
    };
    for (int x = 0; x < w; ++x) {
      seed(x, 0);
      seed(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
      seed(0, y);
      seed(w - 1, y);
    }
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % w, y = i / w;
      // The flood moves through four neighbours only, so background connected to the border just
      // by a diagonal gap counts as a hole.
      if (x > 0) seed(x - 1, y);
      if (x + 1 < w) seed(x + 1, y);
      if (y > 0) seed(x, y - 1);
      if (y + 1 < h) seed(x, y + 1);
    }
    for (std::size_t i = 0; i < m.size(); ++i)
      if (!m[i] && !outside[i]) {
        m[i] = 1;
        changed = true;
      }
    // Pixels meeting only at a corner: fill one of the two empty ones.
    for (int y = 0; y + 1 < h; ++y)
      for (int x = 0; x + 1 < w; ++x) {
        const bool a = at(x, y), b = at(x + 1, y), c = at(x, y + 1), d = at(x + 1, y + 1);
        if (a && d && !b && !c) {
          // Rows 10 and 01 become 11 and 01. The change is made in m itself, so later windows of
          // this scan already see it.
          m[y * w + x + 1] = 1;
          changed = true;
        } else if (b && c && !a && !d) {
          m[y * w + x] = 1;
          changed = true;
        }
      }
  }
  return m;
}

/// Drops corners that lie on the straight line between their neighbours.
std::vector<Vec2> dropCollinear(const std::vector<Vec2>& loop, float eps) {
  std::vector<Vec2> out;
  const std::size_t n = loop.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 prev = loop[(i + n - 1) % n], cur = loop[i], next = loop[(i + 1) % n];
    if (cur == prev) continue;
    // eps bounds twice the area of the corner's triangle, not a distance. In (0,0), (1,0), (2,0),
    // (2,2) the value at (1,0) is 0, so that corner goes.
    if (std::abs(cross(prev, cur, next)) > eps) out.push_back(cur);
  }
  return out;
}

float distanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = ab.dot(ab);
  if (len2 <= 0) return (p - a).length();
  // The clamp keeps the nearest point on the segment, so a point past an end is measured to that
  // end and not to the endless line.
  const float t = std::clamp((p - a).dot(ab) / len2, 0.0f, 1.0f);
  return (p - (a + ab * t)).length();
}

// Expects counter-clockwise order: every turn must go left, with a little slack for straight
// corners. A clockwise square fails at its first corner.
bool isConvex(const std::vector<Vec2>& poly) {
  const std::size_t n = poly.size();
  for (std::size_t i = 0; i < n; ++i)
    if (cross(poly[i], poly[(i + 1) % n], poly[(i + 2) % n]) < -1e-9f) return false;
  return true;
}

/// Removes the corners of a convex polygon that cost the least area until at most maxCorners stay.
std::vector<Vec2> reduceConvex(std::vector<Vec2> poly, int maxCorners) {
  while (static_cast<int>(poly.size()) > maxCorners) {
    const std::size_t n = poly.size();
    std::size_t best = 0;
    float bestArea = INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
      // Measured afresh each round, because erasing a corner gives its two neighbours new
      // triangles. Removing corners keeps the polygon convex and inside the old one.
      const float area = std::abs(cross(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]));
      if (area < bestArea) {
        bestArea = area;
        best = i;
      }
    }
    poly.erase(poly.begin() + static_cast<std::ptrdiff_t>(best));
  }
  return poly;
}

bool pointInTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  // Slightly below zero, so a point on an edge of the counter-clockwise triangle counts as inside
  // and blocks the ear.
  constexpr float eps = -1e-12f;
  return cross(a, b, p) >= eps && cross(b, c, p) >= eps && cross(c, a, p) >= eps;
}

/// Ear clipping of a counter-clockwise simple polygon; false when no ear can be found.
bool triangulate(const std::vector<Vec2>& p, std::vector<std::vector<int>>& triangles) {
  // What is left of the polygon, as indices into p. The triangles hold the same indices, which
  // lets mergePieces recognise shared edges by number.
  std::vector<int> idx(p.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
  while (idx.size() > 3) {
    const std::size_t n = idx.size();
    bool clipped = false;
    for (std::size_t k = 0; k < n && !clipped; ++k) {
      const int i0 = idx[(k + n - 1) % n], i1 = idx[k], i2 = idx[(k + 1) % n];
      // A reflex or flat corner cannot be the tip of an ear.
      if (cross(p[i0], p[i1], p[i2]) <= 1e-12f) continue;
      bool blocked = false;
      for (int m : idx) {
        if (m == i0 || m == i1 || m == i2) continue;
        // A corner at the same place as one of the ear's own would test as inside and block it,
        // though it only touches.
        if (p[m] == p[i0] || p[m] == p[i1] || p[m] == p[i2]) continue;
        if (pointInTriangle(p[m], p[i0], p[i1], p[i2])) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      triangles.push_back({i0, i1, i2});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
      clipped = true;
    }
    if (clipped) continue;
    // No ear: drop a flat corner if there is one, else give up.
    bool dropped = false;
    for (std::size_t k = 0; k < n; ++k) {
      const int i0 = idx[(k + n - 1) % n], i1 = idx[k], i2 = idx[(k + 1) % n];
      if (std::abs(cross(p[i0], p[i1], p[i2])) <= 1e-12f) {
        // Every round of the outer loop removes one index or returns false, so the loop ends.
        idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(k));
        dropped = true;
        break;
      }
    }
    if (!dropped) return false;
  }
  if (idx.size() == 3 && cross(p[idx[0]], p[idx[1]], p[idx[2]]) > 1e-12f) triangles.push_back(idx);
  return !triangles.empty();
}

/// Hertel–Mehlhorn: merges neighbouring pieces while the result stays convex and small enough.
void mergePieces(const std::vector<Vec2>& p, std::vector<std::vector<int>>& pieces, int maxCorners) {
  auto points = [&](const std::vector<int>& piece) {
    std::vector<Vec2> out;
    out.reserve(piece.size());
    for (int i : piece) out.push_back(p[i]);
    return out;
  };
  // A merge changes the list being searched, so the search starts over after each one and stops
  // when a full search merges nothing.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < pieces.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < pieces.size() && !merged; ++j) {
        const auto& A = pieces[i];
        const auto& B = pieces[j];
        for (std::size_t ea = 0; ea < A.size() && !merged; ++ea) {
          const int u = A[ea], v = A[(ea + 1) % A.size()];
          for (std::size_t eb = 0; eb < B.size(); ++eb) {
            // Both pieces run counter-clockwise, so an edge they share appears as u to v in one
            // and v to u in the other.
            if (B[eb] != v || B[(eb + 1) % B.size()] != u) continue;
            // A from v round to u, then B's corners strictly between u and v.
            std::vector<int> combined;
            // With A = 0,1,2 and B = 0,2,3 the shared edge is u = 2, v = 0: A gives 0,1,2, B adds
            // 3, and the result is 0,1,2,3.
            for (std::size_t k = 0; k < A.size(); ++k) combined.push_back(A[(ea + 1 + k) % A.size()]);
            for (std::size_t k = 2; k < B.size(); ++k) combined.push_back(B[(eb + k) % B.size()]);
            std::vector<int> cleaned;
            const std::size_t n = combined.size();
            for (std::size_t k = 0; k < n; ++k) {
              const Vec2 a = p[combined[(k + n - 1) % n]], b = p[combined[k]], c = p[combined[(k + 1) % n]];
              // Corners made straight by the merge go before the count, so they do not use up
              // maxCorners.
              if (std::abs(cross(a, b, c)) > 1e-12f) cleaned.push_back(combined[k]);
            }
            if (static_cast<int>(cleaned.size()) <= maxCorners && cleaned.size() >= 3 && isConvex(points(cleaned))) {
              pieces[i] = cleaned;
              pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
              merged = true;
            }
            // After a merge B refers to an erased place in pieces, so the loop must end before B
            // is read again.
            break;
          }
        }
      }
    }
  }
}

}  // namespace

// The shoelace sum, left undivided: a counter-clockwise unit square gives 2, a clockwise one -2.
float signedArea2(const Vec2* poly, std::size_t n) {
  float a = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const Vec2 p = poly[i], q = poly[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a;
}

float signedArea2(const std::vector<Vec2>& poly) { return signedArea2(poly.data(), poly.size()); }

std::size_t convexHullInto(Vec2* pts, std::size_t n, Vec2* hull) {
  // The order by x, then y, is what the two chain passes need, and it puts equal points side by
  // side for std::unique.
  std::sort(pts, pts + n, [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  n = static_cast<std::size_t>(std::unique(pts, pts + n) - pts);
  if (n < 3) {
    std::copy(pts, pts + n, hull);
    return n;
  }
  std::size_t k = 0;
  // The lower chain, left to right. A point that does not make a left turn is popped, which also
  // removes collinear ones.
  for (std::size_t i = 0; i < n; ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  // The upper chain, right to left; t keeps the pops from eating into the finished lower chain.
  for (std::size_t i = n - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i - 1]) <= 0) --k;
    hull[k++] = pts[i - 1];
  }
  // The upper chain ends by writing the first point again, and that copy is not counted. Points
  // all on one line give 2, so callers must check for fewer than 3.
  return k - 1;
}

std::vector<Vec2> convexHull(std::vector<Vec2> pts) {
  std::vector<Vec2> hull(2 * pts.size());
  hull.resize(convexHullInto(pts.data(), pts.size(), hull.data()));
  return hull;
}

std::vector<std::vector<Vec2>> traceMask(const std::vector<std::uint8_t>& mask, int w, int h, int minPixels) {
  std::vector<std::vector<Vec2>> loops;
  if (w <= 0 || h <= 0) return loops;
  const std::vector<std::uint8_t> m = cleanMask(mask, w, h);
  auto at = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && m[y * w + x]; };
  // Boundary edges with the solid side on the left; y up, vertex (X, Y) at index Y * (w + 1) + X.
  const int stride = w + 1;
  // One outgoing edge per vertex is enough only because cleanMask has joined corner contacts; at
  // such a contact two edges would start from the same vertex.
  std::vector<int> next(static_cast<std::size_t>(stride) * (h + 1), -1);
  auto edge = [&](int x0, int y0, int x1, int y1) { next[y0 * stride + x0] = y1 * stride + x1; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!at(x, y)) continue;
      // Mask rows count downwards and Y upwards. A lone pixel in a mask of height 1 gives (0,0),
      // (1,0), (1,1), (0,1) and back.
      const int Y = h - 1 - y;
      if (!at(x, y + 1)) edge(x, Y, x + 1, Y);
      if (!at(x + 1, y)) edge(x + 1, Y, x + 1, Y + 1);
      if (!at(x, y - 1)) edge(x + 1, Y + 1, x, Y + 1);
      if (!at(x - 1, y)) edge(x, Y + 1, x, Y);
    }
  std::vector<std::uint8_t> used(next.size());
  for (std::size_t start = 0; start < next.size(); ++start) {
    if (next[start] < 0 || used[start]) continue;
    std::vector<Vec2> loop;
    int v = static_cast<int>(start);
    bool closed = false;
    for (std::size_t guard = 0; guard <= next.size(); ++guard) {
      used[v] = 1;
      loop.push_back({static_cast<float>(v % stride), static_cast<float>(v / stride)});
      v = next[v];
      if (v < 0) break;
      if (v == static_cast<int>(start)) {
        closed = true;
        break;
      }
      if (used[v]) break;
    }
    if (!closed) continue;
    loop = dropCollinear(loop, 1e-6f);
    // The area includes filled holes. With minPixels = 2 the doubled area must reach 4, so a
    // single pixel, at 2, is dropped.
    if (loop.size() >= 3 && signedArea2(loop) >= 2.0f * static_cast<float>(minPixels)) loops.push_back(std::move(loop));
  }
  return loops;
}

std::vector<Vec2> simplifyOutline(const std::vector<Vec2>& loop, float tolerance) {
  const std::size_t n = loop.size();
  if (n <= 4 || tolerance <= 0) return loop;
  // Split the loop at its first corner and the corner farthest from it, then simplify each chain.
  std::size_t far = 0;
  float farDist = -1;
  for (std::size_t i = 1; i < n; ++i) {
    const float d = (loop[i] - loop[0]).length();
    if (d > farDist) {
      farDist = d;
      far = i;
    }
  }
  std::vector<std::uint8_t> keep(n);
  keep[0] = keep[far] = 1;
  // The index n stands for corner 0 again, which closes the second chain; hence the % n on each
  // lookup.
  std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, far}, {far, n}};
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    if (b - a < 2) continue;
    const Vec2 pa = loop[a % n], pb = loop[b % n];
    std::size_t worst = a;
    float worstDist = -1;
    for (std::size_t i = a + 1; i < b; ++i) {
      const float d = distanceToSegment(loop[i % n], pa, pb);
      if (d > worstDist) {
        worstDist = d;
        worst = i;
      }
    }
    // The corner that strays farthest is kept and splits its chain in two; otherwise everything
    // between a and b goes. The result can have as few as two corners.
    if (worstDist > tolerance) {
      keep[worst % n] = 1;
      stack.push_back({a, worst});
      stack.push_back({worst, b});
    }
  }
  std::vector<Vec2> out;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i]) out.push_back(loop[i]);
  return out;
}

std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& polygon, int maxCorners) {
  maxCorners = std::max(maxCorners, 3);
  std::vector<Vec2> poly = dropCollinear(polygon, 1e-12f);
  if (poly.size() < 3) return {};
  // isConvex and triangulate both read a left turn as convex, so a clockwise polygon has to be
  // turned round first.
  if (signedArea2(poly) < 0) std::reverse(poly.begin(), poly.end());
  if (std::abs(signedArea2(poly)) <= 1e-12f) return {};
  if (isConvex(poly)) return {reduceConvex(poly, maxCorners)};
  std::vector<std::vector<int>> pieces;
  if (!triangulate(poly, pieces)) {
    std::vector<Vec2> hull = convexHull(poly);
    if (hull.size() < 3) return {};
    return {reduceConvex(hull, maxCorners)};
  }
  mergePieces(poly, pieces, maxCorners);
  std::vector<std::vector<Vec2>> out;
  for (const auto& piece : pieces) {
    std::vector<Vec2> pts;
    pts.reserve(piece.size());
    for (int i : piece) pts.push_back(poly[i]);
    out.push_back(std::move(pts));
  }
  return out;
}

std::vector<std::vector<Vec2>> traceSpriteOutlines(const Sprite& sprite, std::uint8_t alphaThreshold) {
  const int w = sprite.width(), h = sprite.height();
  if (w <= 0 || h <= 0 || !sprite.texture()) return {};
  std::vector<std::uint8_t> mask(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[y * w + x] = sprite.pixel(x, y).a >= alphaThreshold ? 1 : 0;
  const float ppu = sprite.pixelsPerUnit() > 0 ? sprite.pixelsPerUnit() : 1;
  const Vec2 origin = sprite.boundsMin();
  std::vector<std::vector<Vec2>> out;
  for (const auto& loop : traceMask(mask, w, h)) {
    // About one pixel of tolerance; coarser for ragged outlines, so the pieces stay few.
    std::vector<Vec2> simple = simplifyOutline(loop, 1.0f);
    // The tolerances are 1.5, 2.25, 3 and 3.75 pixels, stopping once 24 corners or fewer remain.
    // Each pass starts from the full loop, so errors do not add up.
    for (int pass = 0; pass < 4 && simple.size() > 24; ++pass) simple = simplifyOutline(loop, 1.5f * (pass + 2) / 2);
    // Simplifying can collapse a thin outline to a line or turn it over; the hull of the untouched
    // loop takes its place.
    if (simple.size() < 3 || signedArea2(simple) <= 0) simple = convexHull(loop);
    if (simple.size() < 3) continue;
    // At 100 pixels per unit, x = 50 lands 0.5 units right of the sprite's lower bound.
    for (Vec2& p : simple) p = {p.x / ppu + origin.x, p.y / ppu + origin.y};
    out.push_back(std::move(simple));
  }
  return out;
}

}  // namespace pz
