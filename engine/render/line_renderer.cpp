/*
 * Gives bounds-checked access to a line's points: a write out of range is reported and dropped, a
 * read out of range gives the origin.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace pz {

void LineRenderer::setPositionCount(int n) { positions.resize(static_cast<std::size_t>(std::max(n, 0))); }

void LineRenderer::setPosition(int i, Vec3 v) {
  if (i < 0 || i >= positionCount()) {
    authoringFault("no point " + std::to_string(i) + " (it has " + std::to_string(positionCount()) + ")");
    return;
  }
  positions[static_cast<std::size_t>(i)] = v;
}

Vec3 LineRenderer::getPosition(int i) const {
  if (i < 0 || i >= positionCount()) return {};
  return positions[static_cast<std::size_t>(i)];
}

// With useWorldSpace false, an index out of range gives the object's own position, since the
// origin from getPosition() is still transformed.
Vec3 LineRenderer::worldPosition(int i) const {
  const Vec3 p = getPosition(i);
  return useWorldSpace ? p : transform().localToWorld().point(p);
}

}  // namespace pz
