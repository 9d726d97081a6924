#pragma once
// UiFrame: where a widget is, in its canvas's units (reference pixels, y up): the canvas point of
// its pivot, the scale it is drawn at (its own and its ancestors' localScale) and its rectangle
// around the pivot in its own units. A child's frame follows from its parent's frame, its
// RectTransform and its Transform's localPosition and localScale.

#include "engine/core/math.h"

namespace pz {

class GameObject;
class RectTransform;

struct UiFrame {
  Vec2 origin;            ///< canvas point of the pivot
  Vec2 scale{1, 1};       ///< own units to canvas units
  Vec2 rectMin, rectMax;  ///< own rectangle relative to the pivot, own units

  /// The frame of a whole canvas of the given size (pivot at its bottom-left corner).
  static UiFrame canvas(Vec2 size) { return {{0, 0}, {1, 1}, {0, 0}, size}; }
  Vec2 size() const { return rectMax - rectMin; }
  /// The rectangle in canvas units, bottom-left and top-right.
  Vec2 canvasMin() const;
  Vec2 canvasMax() const;
  /// A point in own units (relative to the pivot) to canvas units, and back.
  Vec2 toCanvas(Vec2 local) const { return {origin.x + local.x * scale.x, origin.y + local.y * scale.y}; }
  Vec2 fromCanvas(Vec2 p) const;
  /// The frame of a child object placed by rect (null: fills this rectangle).
  UiFrame child(const RectTransform* rect, Vec2 localPosition, Vec2 localScale) const;
  /// The frame of the child object obj (its RectTransform and Transform).
  UiFrame child(const GameObject& obj) const;
};

}  // namespace pz
