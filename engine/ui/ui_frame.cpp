/*
 * Converts points between a widget's own units and canvas units, and derives a child's frame from
 * its parent's. Scales multiply down the tree, and each origin is found through the parent's
 * frame.
 */
#include "engine/ui/ui_frame.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace pz {

Vec2 UiFrame::canvasMin() const {
  // A negative scale swaps the corners, so the smaller and larger values are picked per axis.
  const Vec2 a = toCanvas(rectMin), b = toCanvas(rectMax);
  return {std::min(a.x, b.x), std::min(a.y, b.y)};
}

Vec2 UiFrame::canvasMax() const {
  const Vec2 a = toCanvas(rectMin), b = toCanvas(rectMax);
  return {std::max(a.x, b.x), std::max(a.y, b.y)};
}

Vec2 UiFrame::fromCanvas(Vec2 p) const {
  // An axis scaled to zero has no inverse; it yields 0, the pivot.
  return {scale.x != 0 ? (p.x - origin.x) / scale.x : 0, scale.y != 0 ? (p.y - origin.y) / scale.y : 0};
}

UiFrame UiFrame::child(const RectTransform* rect, Vec2 localPosition, Vec2 localScale) const {
  const Vec2 parentSize = size();
  // Without a RectTransform the child fills this rectangle, pivot at its centre.
  const Vec2 own = rect ? rect->sizeIn(parentSize) : parentSize;
  const Vec2 anchor = rect ? rect->anchorReference(parentSize) : parentSize * 0.5f;
  const Vec2 pivot = rect ? rect->pivot : Vec2{0.5f, 0.5f};
  // The anchor counts from the parent's lower-left corner: rectMin.x -100, anchor 100 and position
  // 10 give 10.
  const Vec2 pivotLocal = rectMin + anchor + localPosition;  // parent units
  UiFrame f;
  f.origin = toCanvas(pivotLocal);
  f.scale = {scale.x * localScale.x, scale.y * localScale.y};
  f.rectMin = {-pivot.x * own.x, -pivot.y * own.y};
  f.rectMax = {(1 - pivot.x) * own.x, (1 - pivot.y) * own.y};
  return f;
}

UiFrame UiFrame::child(const GameObject& obj) const {
  const Transform& t = obj.transform();
  return child(obj.getComponent<RectTransform>(), t.localPosition().xy(), t.localScale().xy());
}

}  // namespace pz
