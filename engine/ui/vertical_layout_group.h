#pragma once
// VerticalLayoutGroup: stacks its active children top to bottom in child order, spacing apart,
// inside its rectangle less padding, each placed across by childAlignment. It rewrites their
// localPosition (and, with childControlWidth, their width) every frame before they are drawn or hit.

#include "engine/core/component.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_frame.h"

namespace pz {

/// Space kept free inside a rectangle's edges, reference pixels.
struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  void fields(Fields& f) { f("left", left)("right", right)("top", top)("bottom", bottom); }
};

class VerticalLayoutGroup : public ComponentOf<VerticalLayoutGroup> {
 public:
  RectOffset padding;
  float spacing = 0;                                  ///< reference pixels between children
  TextAnchor childAlignment = TextAnchor::UpperLeft;  ///< 0 UpperLeft .. 8 LowerRight
  bool childControlWidth = false;                     ///< stretch each child to the inner width

  void fields(Fields& f) override {
    f("padding", padding)("spacing", spacing)("childAlignment", childAlignment)("childControlWidth", childControlWidth);
  }

  /// Places the children inside frame, the group's own frame (see UiFrame).
  void arrange(const UiFrame& frame);
};

}  // namespace pz
