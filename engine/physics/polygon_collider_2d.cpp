/*
 * Turns closed outlines into convex polygons for a physics body. Outlines are kept in local space;
 * buildShapes cuts them once, caches the pieces and maps them into the body's frame on each call.
 * Code that changes the outlines must clear the cache's valid flag before shapeChanged, or a
 * rebuild would use the old pieces.
 */
#include "engine/physics/polygon_collider_2d.h"

#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sprite_outline.h"
#include "engine/render/sprite_renderer.h"

namespace pz {

PolygonCollider2D::PolygonCollider2D(const Def& def) : points_(def.points) { takeDef(def.collider); }

void PolygonCollider2D::prepare() {
  // Either kind of outline already present stops the trace, so given points are kept.
  if (points_.empty() && extraPaths_.empty()) traceFromSprite();
}

void PolygonCollider2D::traceFromSprite() {
  const SpriteRenderer* renderer = gameObject().getComponent<SpriteRenderer>();
  std::vector<std::vector<Vec2>> outlines;
  if (renderer && renderer->sprite) {
    PhysicsWorld* world = isLive() ? engine().get<PhysicsWorld>() : nullptr;
    outlines = world ? world->spriteOutlines(renderer->sprite) : traceSpriteOutlines(*renderer->sprite);
  }
  points_.clear();
  extraPaths_.clear();
  for (auto& outline : outlines) {
    // The first outline fills points_ and the others follow in extraPaths_, so three outlines give
    // one and two.
    if (points_.empty()) points_ = std::move(outline);
    else extraPaths_.push_back({std::move(outline)});
  }
  pieces_->valid = false;
  shapeChanged();
}

void PolygonCollider2D::setPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  pieces_->valid = false;
  shapeChanged();
}

void PolygonCollider2D::buildShapes(const Affine2& toBody, ShapeList& out) {
  // The convex split is made once in local space; an affine map keeps pieces convex.
  if (!pieces_->valid) {
    pieces_->pieces.clear();
    auto split = [&](const std::vector<Vec2>& path) {
      for (auto& piece : convexPieces(path, 8)) pieces_->pieces.push_back(std::move(piece));
    };
    split(points_);
    for (const PolygonPath2D& path : extraPaths_) split(path.points);
    pieces_->valid = true;
  }
  std::vector<Vec2> mapped;
  for (const auto& piece : pieces_->pieces) {
    mapped.clear();
    // The offset is added before the map, so it scales and turns too: under a doubling map, offset
    // (1, 0) moves the piece by 2.
    for (Vec2 p : piece) mapped.push_back(toBody.apply(p + offset()));
    out.addPolygon(mapped);
  }
}

}  // namespace pz
