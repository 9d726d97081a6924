#pragma once
// RectTransform: the rectangle of a widget inside its parent's rectangle, in reference pixels of
// its canvas (1920 × 1080 by default), y up.
//
// The anchors are points of the parent's rectangle in [0, 1] (0, 0 bottom-left). With anchorMin ==
// anchorMax the widget is size wide and tall; with anchors apart it stretches with the parent:
// each side's extent is (anchorMax − anchorMin) × the parent's extent + size. The widget's pivot
// (a point of its own rectangle in [0, 1]) sits at the Transform's localPosition, measured from the
// anchor point (for stretched anchors, the point between them at the pivot's fraction). So
// moving localPosition moves the widget, and y −10000 puts it far below the screen. The
// Transform's localScale scales the widget and its children about the pivot.
//
// An object under a canvas without a RectTransform fills its parent's rectangle.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace pz {

class RectTransform : public ComponentOf<RectTransform> {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  ///< parent-rectangle fractions, bottom-left anchor
  Vec2 anchorMax{0.5f, 0.5f};  ///< top-right anchor (equal to anchorMin: not stretched)
  Vec2 pivot{0.5f, 0.5f};      ///< own-rectangle fraction that localPosition places
  Vec2 size{100, 100};         ///< reference pixels, added to the stretched extent

  void fields(Fields& f) override { f("anchorMin", anchorMin)("anchorMax", anchorMax)("pivot", pivot)("size", size); }

  /// Both anchors at one point of the parent's rectangle.
  void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
  /// Width and height given the parent's width and height, reference pixels.
  Vec2 sizeIn(Vec2 parentSize) const;
  /// The point of the parent's rectangle that localPosition is measured from, relative to the
  /// parent rectangle's bottom-left corner.
  Vec2 anchorReference(Vec2 parentSize) const;
};

}  // namespace pz
