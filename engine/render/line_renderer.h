#pragma once
// LineRenderer: a polyline of constant-colour-gradient width, drawn in the world (the pointer's drag
// line, ray-gun beams). Shown while the component is enabled and its object active.

#include <vector>

#include "engine/core/component.h"

namespace pz {

class LineRenderer : public ComponentOf<LineRenderer> {
 public:
  std::vector<Vec3> positions;  ///< the points, world or local (useWorldSpace)
  float startWidth = 0.1f;      ///< world units at the first point
  float endWidth = 0.1f;        ///< world units at the last point
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;  ///< false: positions are in the object's local space
  int sortingOrder = 0;       ///< higher draws on top (shared order with sprites)

  void fields(Fields& f) override {
    f("positions", positions)("startWidth", startWidth)("endWidth", endWidth)("startColor", startColor)(
        "endColor", endColor)("useWorldSpace", useWorldSpace)("sortingOrder", sortingOrder);
  }

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Resizes the point list; new points are at the origin. A negative n counts as 0.
  void setPositionCount(int n);
  /// Sets point i; an index outside 0..positionCount()-1 is ignored with an error line.
  void setPosition(int i, Vec3 v);
  /// Point i, or the origin when i is outside the list.
  Vec3 getPosition(int i) const;
  /// Replaces every point.
  void setPositions(std::vector<Vec3> points) { positions = std::move(points); }
  /// Point i in world space (applies the transform when useWorldSpace is false).
  Vec3 worldPosition(int i) const;
};

}  // namespace pz
