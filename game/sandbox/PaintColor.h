#pragma once
// PaintColor: the paint colour panel. Four sliders (0 to 255) pick a colour that the preview shows
// every frame; the confirm button stores it as the paint tool's colour and sends the panel away.

#include "engine/core/component.h"

namespace pz {
class Slider;
class SpriteRenderer;
}  // namespace pz

namespace pz::game {

class PaintColor : public ComponentOf<PaintColor> {
 public:
  CRef<Slider> r, g, b, a;    ///< colour channels, values 0..255
  CRef<SpriteRenderer> rend;  ///< the colour preview
  bool panelEnabled = false;  ///< the panel is shown; the paint tool waits while it is

  /// Where the hidden panel stands (local position, far out of view).
  static constexpr Vec3 kHiddenPosition{10000000, 0, 0};
  /// Where paintBucket brings the panel (local position, in view).
  static constexpr Vec3 kShownPosition{0, 400.1f, 0};

  void fields(Fields& f) override;
  /// The preview follows the sliders.
  void update() override;
  /// Confirm: stores the slider colour as paintColor and hides the panel. Bound to its button.
  void UpdateValueHolder();
  /// The sliders' colour: each value truncated toward zero, its low 8 bits the channel. A missing
  /// slider reads 0.
  Color32 sliderColor() const;
};

void registerPaintColor();

}  // namespace pz::game
