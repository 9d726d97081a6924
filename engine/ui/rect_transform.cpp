/*
 * Resolves a widget's anchors, pivot and size against its parent's extent.
 */
#include "engine/ui/rect_transform.h"

namespace pz {

Vec2 RectTransform::sizeIn(Vec2 parentSize) const {
  // With anchors 0 and 1, parent 800 and size -20, the width is 780.
  return {(anchorMax.x - anchorMin.x) * parentSize.x + size.x, (anchorMax.y - anchorMin.y) * parentSize.y + size.y};
}

Vec2 RectTransform::anchorReference(Vec2 parentSize) const {
  const Vec2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x,
               anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
  return {a.x * parentSize.x, a.y * parentSize.y};
}

}  // namespace pz
