#pragma once
// WorldPainter (internal): draws one camera's view of the scene — sprites, lines and particle
// emitters in one list ordered by sortingOrder, then creation order. Everything goes to the canvas
// as quads and triangles, turned or not alike.

#include "engine/render/camera.h"

namespace pz {

class RenderSystem;
class Scene;
class SpriteRenderer;
class LineRenderer;
class ParticleEmitter;
class Sprite;
class GpuCanvas;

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

  RenderSystem& render_;
  GpuCanvas& canvas_;
  Rect viewport_;
  Vec2 centre_;
  Vec2 cameraXY_;
  float pixelsPerUnit_;
};

}  // namespace pz
