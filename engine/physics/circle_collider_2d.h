#pragma once
// CircleCollider2D: a circle of radius around offset; a non-uniform scale grows it by the larger
// axis scale.

#include "engine/physics/collider_2d.h"

namespace pz {

class CircleCollider2D : public ColliderOf<CircleCollider2D> {
 public:
  /// What a circle is made with, its fixture then built once.
  struct Def {
    float radius = 0.5f;
    ColliderDef2D collider;
  };
  CircleCollider2D() = default;
  explicit CircleCollider2D(const Def& def);

  float radius() const { return radius_; }  ///< metres, in the object's local space
  void setRadius(float r);

  void fields(Fields& f) override {
    Collider2D::fields(f);
    f("radius", radius_);
  }
  void buildShapes(const Affine2& toBody, ShapeList& out) override;

 private:
  float radius_ = 0.5f;
};

}  // namespace pz
