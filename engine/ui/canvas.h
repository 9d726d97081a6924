#pragma once
// Canvas: the root of a tree of widgets drawn over the world in screen space. The canvas covers the
// window; its reference resolution is scaled by the smaller of the two ratios (window width over
// reference width, window height over reference height), so a layout made for 1920 × 1080 always
// fits on screen and the other axis gains room. The canvas object's own Transform is not used.
// Canvases draw in sortingOrder (higher on top), then in the order they were created. A Canvas
// under another canvas's tree is a plain group of that tree.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace pz {

/// How a canvas maps onto the window.
struct CanvasSpace {
  float scale = 1;  ///< window pixels per reference pixel
  Vec2 size;        ///< the canvas in reference pixels (window size / scale)

  /// Scales reference to fit inside window (the smaller ratio).
  static CanvasSpace fit(Vec2 windowSize, Vec2 reference);
  /// A rectangle in canvas units (bottom-left min, top-right max, y up) to window pixels (y down).
  Rect toWindow(Vec2 min, Vec2 max) const;
  /// A window point to canvas units.
  Vec2 toCanvas(Vec2 windowPoint) const;
};

class Canvas : public ComponentOf<Canvas> {
 public:
  int sortingOrder = 0;                  ///< higher draws above lower
  Vec2 referenceResolution{1920, 1080};  ///< the layout's design size, pixels

  void fields(Fields& f) override { f("sortingOrder", sortingOrder)("referenceResolution", referenceResolution); }

  /// Makes the canvas known to the widget system.
  void awake() override;
  /// This canvas's mapping for a window of windowSize pixels.
  CanvasSpace space(Vec2 windowSize) const { return CanvasSpace::fit(windowSize, referenceResolution); }
  /// True when no ancestor carries a Canvas (only such canvases have their own screen space).
  bool isRoot() const;
};

}  // namespace pz
