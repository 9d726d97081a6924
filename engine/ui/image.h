#pragma once
// Image: a sprite (or, without one, a plain block of colour) stretched over the widget's rectangle.
// With sliceBorder the sprite is drawn as a nine-slice: its corners keep their shape and the
// edges and middle stretch, so one small panel picture serves panels of any size.

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/component.h"
#include "engine/render/rect.h"
#include "engine/render/tintable.h"

namespace pz {

class Image : public ComponentOf<Image>, public Tintable {
 public:
  std::shared_ptr<Sprite> sprite;  ///< none: a block of colour
  Color color = Color::white();    ///< multiplies the sprite's pixels
  bool preserveAspect = false;     ///< fit the sprite's shape inside the rectangle, centred
  bool raycastTarget = true;       ///< counts as a widget under the pointer
  bool flipX = false;              ///< mirrored left to right
  float sliceBorder = 0;           ///< nine-slice border in sprite pixels; 0 stretches the sprite
  float sliceScale = 1;            ///< reference pixels per sprite pixel of the border

  void fields(Fields& f) override {
    f("sprite", sprite)("color", color)("preserveAspect", preserveAspect)("raycastTarget", raycastTarget)(
        "flipX", flipX)("sliceBorder", sliceBorder)("sliceScale", sliceScale);
  }

  void setSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  void setTint(Color c) override { color = c; }
  Color tint() const override { return color; }

  /// The colour a button or other control lays over color for its state (normal, highlighted,
  /// pressed, disabled); white when no control drives this image.
  Color transitionColor() const { return transition_; }
  void setTransitionColor(Color c) { transition_ = c; }
  /// What is drawn: color times the control's state colour.
  Color drawColor() const { return color * transition_; }
  /// The part of box the sprite covers (all of it unless preserveAspect).
  Rect fitted(Rect box) const;

 private:
  Color transition_ = Color::white();
};

}  // namespace pz
