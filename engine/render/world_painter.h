#pragma once
// WorldPainter (internal): draws one camera's view of the scene — sprites, lines and particle
// emitters in one list ordered by sortingOrder, then creation order.

#include <SDL.h>

#include "engine/render/camera.h"
#include "engine/render/geometry_batch.h"

namespace pz {

class RenderSystem;
class Scene;
class SpriteRenderer;
class LineRenderer;
class ParticleEmitter;
class Sprite;

class WorldPainter {
 public:
  WorldPainter(RenderSystem& render, const Camera& camera, Rect viewport);
  void drawScene(Scene& scene);

  /// World point to window pixels (x and y; the view is orthographic along z).
  Vec2 toScreen(Vec3 world) const;

 private:
  void drawSprite(const SpriteRenderer& r);
  void drawLine(const LineRenderer& r);
  void drawParticles(const ParticleEmitter& e);
  bool offView(const Vec2* points, int count) const;
  /// Draws an unturned sprite (mirrored or not) as a plain copy, far cheaper for the software
  /// renderer than two triangles; false when the quad is turned or skewed.
  bool copyUpright(SDL_Texture* gpu, const Sprite& sprite, const Vec2 (&screen)[4], Color color);

  RenderSystem& render_;
  GeometryBatch batch_;
  Rect viewport_;
  Vec2 centre_;
  Vec2 cameraXY_;
  float pixelsPerUnit_;
};

}  // namespace pz
