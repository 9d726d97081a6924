#pragma once
// Camera: an orthographic view of the side-on world. It sees orthographicSize units above and below
// its position and aspect times as much left and right; when the window has another shape the view
// is letterboxed (bars outside it) so the world view never changes.
//
// Screen points are window pixels: origin top-left, x right, y down. The z of a screen point is
// its depth in front of the camera, so screenToWorld({x, y, 0}) has the camera's z (−10 for the
// main camera), and worldToScreen gives z = world z − camera z.
//
// A camera whose object sits at z 0 when it enters the scene is moved to z −10, the place of the
// main camera, so depth-0 conversions give z −10 whatever the scene file says. Only the camera's
// position is used; it does not turn.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"

namespace pz {

class Scene;

class Camera : public ComponentOf<Camera> {
 public:
  float orthographicSize = 6;                        ///< half the view height, world units
  float aspect = 16.0f / 9.0f;                       ///< view width over height, kept by letterboxing
  Color backgroundColor = {0.18f, 0.22f, 0.30f, 1};  ///< fills the view before the world is drawn
  Color barColor = Color::black();                   ///< the letterbox bars

  void fields(Fields& f) override {
    f("orthographicSize", orthographicSize)("aspect", aspect)("backgroundColor", backgroundColor)("barColor", barColor);
  }

  /// The first active, enabled camera whose object is tagged "MainCamera", else the first active,
  /// enabled camera; null when the scene has none.
  static Camera* main(Scene& scene);

  void awake() override;

  /// The rectangle of the window, in window pixels, that shows this camera's view.
  Rect viewport() const;
  /// The window's size in pixels (1280 × 720 when no drawing system runs).
  Vec2 screenSize() const;

  /// A window point (pixels, z = depth in front of the camera) to the world.
  Vec3 screenToWorld(Vec3 screen) const;
  /// A world point to window pixels; z is the depth in front of the camera.
  Vec3 worldToScreen(Vec3 world) const;
  /// World units per window pixel at the current window size.
  float unitsPerPixel() const;

  /// The same conversions for an explicit window size (pure; used by the above and by tests).
  static Rect viewportFor(Vec2 windowSize, float aspect);
  static Vec3 screenToWorld(Vec3 screen, Vec3 cameraPos, float orthoSize, float aspect, Vec2 windowSize);
  static Vec3 worldToScreen(Vec3 world, Vec3 cameraPos, float orthoSize, float aspect, Vec2 windowSize);
};

}  // namespace pz
