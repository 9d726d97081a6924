#pragma once
// BoxCollider2D: a rectangle of size × offset in the object's local space. Left unset, the size is
// the sprite's size (with the offset at the sprite's centre) when the object has a SpriteRenderer,
// else 1 × 1.

#include "engine/physics/collider_2d.h"

namespace pz {

class BoxCollider2D : public ColliderOf<BoxCollider2D> {
 public:
  /// What a box is made with, its fixtures then built once. A zero size is taken from the sprite,
  /// as for a box left unset.
  struct Def {
    Vec2 size{0, 0};
    ColliderDef2D collider;
  };
  BoxCollider2D() = default;
  explicit BoxCollider2D(const Def& def);

  Vec2 size() const { return size_; }
  void setSize(Vec2 s);

  void fields(Fields& f) override {
    Collider2D::fields(f);
    f("size", size_);
  }
  void buildShapes(const Affine2& toBody, ShapeList& out) override;

 protected:
  void prepare() override;

 private:
  Vec2 size_{0, 0};  // zero: not set, filled in on entering the scene
};

}  // namespace pz
