/*
 * Converts between window pixels and world units for an orthographic camera whose fixed-aspect
 * picture is centred in the window, and picks a scene's main camera. Both conversions start from
 * the same barred viewport, so they undo each other while the viewport and view height are not
 * zero. The member versions pass the camera's own state to static ones, which need no camera
 * object.
 */
#include "engine/render/camera.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/render_system.h"

namespace pz {

namespace {

constexpr Vec2 kDefaultScreen{1280, 720};
constexpr float kMainCameraDepth = -10;

bool usable(const Camera& c) { return c.enabled() && c.gameObject().activeInHierarchy(); }

}  // namespace

void Camera::awake() {
  Vec3 p = transform().localPosition();
  // A local z of exactly 0 is taken as unset, so a camera cannot keep that depth through awake().
  if (p.z == 0) {
    p.z = kMainCameraDepth;
    transform().setLocalPosition(p);
  }
}

Camera* Camera::main(Scene& scene) {
  // Through the scene's index of cameras, not a scan of every object: pointer picks ask this
  // many times a frame.
  Camera* tagged = nullptr;
  Camera* first = nullptr;
  scene.forEachOfKind<Camera>([&](Camera& c) {
    // Once a tagged camera is found the rest are passed over; an untagged one counts only if no
    // usable tagged one turns up.
    if (tagged || !usable(c) || c.gameObject().pendingRemoval()) return;
    if (c.gameObject().compareTag("MainCamera")) tagged = &c;
    else if (!first) first = &c;
  });
  return tagged ? tagged : first;
}

Vec2 Camera::screenSize() const {
  if (isLive())
    if (auto* render = engine().get<RenderSystem>()) return render->windowSize();
  return kDefaultScreen;
}

Rect Camera::viewport() const { return viewportFor(screenSize(), aspect); }

Vec3 Camera::screenToWorld(Vec3 screen) const {
  return screenToWorld(screen, transform().position(), orthographicSize, aspect, screenSize());
}

Vec3 Camera::worldToScreen(Vec3 world) const {
  return worldToScreen(world, transform().position(), orthographicSize, aspect, screenSize());
}

float Camera::unitsPerPixel() const {
  const Rect vp = viewport();
  // orthographicSize is half the visible height: a size of 5 in a viewport 720 pixels high gives
  // 10 / 720 units per pixel.
  return vp.h > 0 ? 2 * orthographicSize / vp.h : 0;
}

Rect Camera::viewportFor(Vec2 window, float aspect) {
  if (aspect <= 0) aspect = 16.0f / 9.0f;
  if (window.x <= 0 || window.y <= 0) return {};
  // At aspect 1.6 a 1000 x 500 window has ratio 2, so the picture is 800 wide and starts at x =
  // 100.
  if (window.x / window.y > aspect) {
    const float w = window.y * aspect;
    return {(window.x - w) * 0.5f, 0, w, window.y};  // bars left and right
  }
  const float h = window.x / aspect;
  return {0, (window.y - h) * 0.5f, window.x, h};  // bars above and below
}

Vec3 Camera::screenToWorld(Vec3 screen, Vec3 cam, float orthoSize, float aspect, Vec2 window) {
  const Rect vp = viewportFor(window, aspect);
  // An empty window has no viewport to divide by, so the point falls on the camera's axis.
  if (vp.w <= 0 || vp.h <= 0) return {cam.x, cam.y, cam.z + screen.z};
  const float viewH = 2 * orthoSize, viewW = viewH * (vp.w / vp.h);
  // Screen y grows downwards and world y upwards, hence the reversed subtraction: the viewport's
  // top edge maps to cam.y + orthoSize.
  return {cam.x + ((screen.x - vp.x) / vp.w - 0.5f) * viewW, cam.y + (0.5f - (screen.y - vp.y) / vp.h) * viewH,
          cam.z + screen.z};
}

Vec3 Camera::worldToScreen(Vec3 world, Vec3 cam, float orthoSize, float aspect, Vec2 window) {
  const Rect vp = viewportFor(window, aspect);
  const float viewH = 2 * orthoSize;
  if (vp.w <= 0 || vp.h <= 0 || viewH == 0) return {0, 0, world.z - cam.z};
  const float viewW = viewH * (vp.w / vp.h);
  // Nothing is clamped: a point outside the view gets coordinates outside the viewport.
  return {vp.x + ((world.x - cam.x) / viewW + 0.5f) * vp.w, vp.y + (0.5f - (world.y - cam.y) / viewH) * vp.h,
          world.z - cam.z};
}

}  // namespace pz
