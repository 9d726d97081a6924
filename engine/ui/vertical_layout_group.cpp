/*
 * Stacks a group's children into one column, in two passes. The first collects the active children
 * that have a RectTransform and sums their heights; the second places them downwards from a top
 * edge that depends on that sum. Y grows upwards here, so moving down subtracts.
 */
#include "engine/ui/vertical_layout_group.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace pz {

void VerticalLayoutGroup::arrange(const UiFrame& frame) {
  if (!enabled()) return;
  const Vec2 groupSize = frame.size();
  struct Entry {
    GameObject* obj;
    RectTransform* rect;
    Vec2 size;
  };
  std::vector<Entry> entries;
  const float innerWidth = groupSize.x - padding.left - padding.right;
  for (GameObject* child : transform().children()) {
    if (!child->activeSelf()) continue;
    auto* rect = child->getComponent<RectTransform>();
    if (!rect) continue;
    // The width is stored relative to the anchors' span, so that span is taken off: group 200,
    // padding 10 each side, anchors 0 to 1 gives 180 - 200 = -20. It must precede sizeIn, which
    // reads it.
    if (childControlWidth) rect->size.x = innerWidth - (rect->anchorMax.x - rect->anchorMin.x) * groupSize.x;
    entries.push_back({child, rect, rect->sizeIn(groupSize)});
  }
  float total = 0;
  for (auto& e : entries) total += e.size.y;
  if (!entries.empty()) total += spacing * float(entries.size() - 1);

  // For example 5 gives column 2 (right) and row 1 (middle).
  const int column = static_cast<int>(childAlignment) % 3, row = static_cast<int>(childAlignment) / 3;
  const float innerTop = frame.rectMax.y - padding.top, innerBottom = frame.rectMin.y + padding.bottom;
  float top = innerTop;
  if (row == 1) top = innerTop - ((innerTop - innerBottom) - total) / 2;
  if (row == 2) top = innerBottom + total;
  const float left = frame.rectMin.x + padding.left;

  for (auto& e : entries) {
    float x = left;
    if (column == 1) x = left + (innerWidth - e.size.x) / 2;
    if (column == 2) x = left + innerWidth - e.size.x;
    // Where the child's pivot must sit, in the group's units, and so its localPosition.
    const Vec2 pivot{x + e.rect->pivot.x * e.size.x, top - e.size.y + e.rect->pivot.y * e.size.y};
    const Vec2 offset = pivot - frame.rectMin - e.rect->anchorReference(groupSize);
    Transform& t = e.obj->transform();
    const Vec3 old = t.localPosition();
    // Writes only on a change, and keeps the child's z.
    if (old.x != offset.x || old.y != offset.y) t.setLocalPosition({offset.x, offset.y, old.z});
    top -= e.size.y + spacing;
  }
}

}  // namespace pz
