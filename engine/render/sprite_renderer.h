#pragma once
// SpriteRenderer: draws a sprite with the object's full transform.

#include <memory>

#include "engine/core/assets.h"
#include "engine/core/component.h"

namespace pz {

class SpriteRenderer : public ComponentOf<SpriteRenderer> {
 public:
  std::shared_ptr<Sprite> sprite;  ///< none draws nothing
  Color color = Color::white();    ///< multiplies the sprite's pixels
  bool flipX = false;              ///< mirrored left to right
  bool flipY = false;
  int sortingOrder = 0;  ///< higher draws on top

  void fields(Fields& f) override {
    f("sprite", sprite)("color", color)("flipX", flipX)("flipY", flipY)("sortingOrder", sortingOrder);
  }
};

}  // namespace pz
