#pragma once
// Canvas: the root of a tree of widgets drawn over the world.
//
// A screen canvas covers the window; its reference resolution is scaled by the smaller of the two
// ratios (window width over reference width, window height over reference height), so a layout
// made for 1920 × 1080 always fits on screen and the other axis gains room. The canvas object's own
// Transform is not used.
//
// A world canvas (worldSpace) sits in the world like a sprite: its RectTransform gives its size in
// reference pixels around its pivot, the pivot is at the object's world position, and
// pixelsPerUnit reference pixels make one world unit (times the object's scale). It is seen
// through the main camera, and drawn over the world like the screen canvases (labels that follow
// a body or the pointer).
//
// Canvases draw in sortingOrder (higher on top), then in the order they were created. A Canvas
// under another canvas's tree is a plain group of that tree.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace pz {

/// How a canvas maps onto the window: canvas point (x, y) (reference pixels, y up) is window
/// point (origin.x + x × scale, origin.y − y × scale).
struct CanvasSpace {
  float scale = 1;  ///< window pixels per reference pixel
  Vec2 size;        ///< a screen canvas in reference pixels (window size / scale)
  Vec2 origin;      ///< the window point of canvas point (0, 0)

  /// Scales reference to fit inside window (the smaller ratio); canvas (0, 0) is the window's
  /// bottom-left corner.
  static CanvasSpace fit(Vec2 windowSize, Vec2 reference);
  /// A rectangle in canvas units (bottom-left min, top-right max, y up) to window pixels (y down).
  Rect toWindow(Vec2 min, Vec2 max) const;
  /// A window point to canvas units.
  Vec2 toCanvas(Vec2 windowPoint) const;
};

class Canvas : public ComponentOf<Canvas> {
 public:
  int sortingOrder = 0;                  ///< higher draws above lower
  Vec2 referenceResolution{1920, 1080};  ///< a screen canvas's design size, pixels
  bool worldSpace = false;               ///< placed in the world instead of over the window
  float pixelsPerUnit = 100;             ///< world canvas: reference pixels per world unit

  void fields(Fields& f) override {
    f("sortingOrder", sortingOrder)("referenceResolution", referenceResolution)("worldSpace", worldSpace)(
        "pixelsPerUnit", pixelsPerUnit);
  }

  /// Makes the canvas known to the widget system.
  void awake() override;
  /// True when no ancestor carries a Canvas (only such canvases have their own screen space).
  bool isRoot() const;
};

}  // namespace pz
