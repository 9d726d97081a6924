#pragma once
// PolygonCollider2D: one or more closed outlines in the object's local space. Left empty, the
// outlines are traced from the opaque pixels of the sprite of the SpriteRenderer on the same
// object. Each outline is split into convex pieces of at most eight corners for Box2D.

#include <vector>

#include "engine/physics/collider_2d.h"

namespace pz {

/// One closed outline, corners in order.
struct PolygonPath2D {
  std::vector<Vec2> points;
  void fields(Fields& f) { f("points", points); }
};

class PolygonCollider2D : public ColliderOf<PolygonCollider2D> {
 public:
  /// What a polygon is made with, its fixtures then built once. No points: traced from the sprite.
  struct Def {
    std::vector<Vec2> points;
    ColliderDef2D collider;
  };
  PolygonCollider2D() = default;
  explicit PolygonCollider2D(const Def& def);

  /// The first outline (empty: none yet).
  const std::vector<Vec2>& points() const { return points_; }
  /// Replaces the first outline and rebuilds the shape.
  void setPoints(std::vector<Vec2> points);
  /// Number of outlines.
  std::size_t pathCount() const { return (points_.empty() ? 0 : 1) + extraPaths_.size(); }

  void fields(Fields& f) override {
    Collider2D::fields(f);
    f("points", points_)("extraPaths", extraPaths_);
  }
  void buildShapes(const Affine2& toBody, ShapeList& out) override;

 protected:
  void prepare() override;

 private:
  /// Traces the outlines from the sprite now on the object's SpriteRenderer.
  void traceFromSprite();
  struct Pieces {
    bool valid = false;
    std::vector<std::vector<Vec2>> pieces;  // convex, in local space
  };
  std::vector<Vec2> points_;
  std::vector<PolygonPath2D> extraPaths_;
  Unshared<Pieces> pieces_;
};

}  // namespace pz
