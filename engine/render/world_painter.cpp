/*
 * Draws the visible sprites, lines and particle emitters of a scene as seen by one camera. The
 * constructor fixes the mapping from world units to pixels. drawScene then gathers the components
 * worth drawing, sorts them, passes each to the draw method of its kind and flushes the canvas
 * last. Those methods map points through toScreen, drop what offView finds outside the viewport,
 * and hand the canvas quads or a mesh. Camera position and scale are taken at construction, so a
 * camera that moves or zooms needs a new painter.
 */
#include "engine/render/world_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <tuple>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/gpu_canvas.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/render_system.h"
#include "engine/render/sprite_renderer.h"

namespace pz {

namespace {

enum class DrawKind { Sprite, Line, Particles };

// Points at the component without owning it, so a list of these is good only within one drawScene
// call. The kind records which type the pointer must be cast back to.
struct DrawItem {
  int sortingOrder;
  std::size_t creation;
  std::size_t componentIndex;  // order within the kind lists: keeps one object's parts in order
  DrawKind kind;
  const Component* component;
};

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Vec2 perpendicular(Vec2 v) { return {-v.y, v.x}; }

// The fallback covers coinciding points, whose difference has no direction and would otherwise
// cause a division by zero.
Vec2 normalizedOr(Vec2 v, Vec2 fallback) {
  const float len = v.length();
  return len > 1e-6f ? v / len : fallback;
}

}  // namespace

// orthographicSize is half the visible height in world units. A 600 pixel high viewport with size
// 5 gives 600 / 10 = 60 pixels per unit. A size of 0 gives scale 0 instead of a division by zero.
// The render system must already have a canvas, since the pointer is dereferenced here.
WorldPainter::WorldPainter(RenderSystem& render, const Camera& camera, Rect viewport)
    : render_(render),
      canvas_(*render.canvas()),
      viewport_(viewport),
      centre_(viewport.centre()),
      cameraXY_(camera.transform().position().xy()),
      pixelsPerUnit_(camera.orthographicSize != 0 ? viewport.h / (2 * camera.orthographicSize) : 0) {}

// World y grows upwards and screen y downwards, hence the minus. With centre (400, 300) and 60
// pixels per unit, a point one unit right of and one above the camera lands on (460, 240).
Vec2 WorldPainter::toScreen(Vec3 world) const {
  return {centre_.x + (world.x - cameraXY_.x) * pixelsPerUnit_, centre_.y - (world.y - cameraXY_.y) * pixelsPerUnit_};
}

// Tests the bounding box of the points, so a turned shape may pass although only its box overlaps
// the view. Needs at least one point, because points[0] is read unconditionally.
bool WorldPainter::offView(const Vec2* points, int count) const {
  float minX = points[0].x, maxX = points[0].x, minY = points[0].y, maxY = points[0].y;
  for (int i = 1; i < count; ++i) {
    minX = std::min(minX, points[i].x);
    maxX = std::max(maxX, points[i].x);
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  // The comparisons are strict: a box that just touches an edge still counts as in view.
  return maxX < viewport_.x || minX > viewport_.right() || maxY < viewport_.y || minY > viewport_.bottom();
}

void WorldPainter::drawScene(Scene& scene) {
  std::vector<DrawItem> items;
  auto shown = [](const Component& c) {
    return c.enabled() && c.gameObject().activeInHierarchy() && !c.gameObject().pendingRemoval();
  };
  // Each kind from the scene's index; the list position keeps the order within an object.
  std::size_t order = 0;
  scene.forEachOfKind<SpriteRenderer>([&](const SpriteRenderer& s) {
    if (shown(s) && s.sprite)
      items.push_back({s.sortingOrder, s.gameObject().creationIndex(), order++, DrawKind::Sprite, &s});
  });
  scene.forEachOfKind<LineRenderer>([&](const LineRenderer& l) {
    // One point makes no segment. drawLine relies on this minimum of two when it divides by the
    // point count less one.
    if (shown(l) && l.positionCount() >= 2)
      items.push_back({l.sortingOrder, l.gameObject().creationIndex(), order++, DrawKind::Line, &l});
  });
  scene.forEachOfKind<ParticleEmitter>([&](const ParticleEmitter& e) {
    if (shown(e) && e.particleCount() > 0)
      items.push_back({e.sortingOrder, e.gameObject().creationIndex(), order++, DrawKind::Particles, &e});
  });
  // By sorting order, then creation, then the order collected (componentIndex is the place in
  // items). A pile sorts thousands a frame, so the first two are packed into one key beside the
  // place and sorted as pairs of integers: the same order, at a fraction of the cost.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> sorted;
  sorted.reserve(items.size());
  bool packed = items.size() <= UINT32_MAX;
  for (const DrawItem& item : items) {
    packed = packed && item.creation <= UINT32_MAX;
    // Flipping the sign bit makes signed orders compare correctly as unsigned: -1 becomes
    // 0x7FFFFFFF, 0 becomes 0x80000000 and 1 becomes 0x80000001. The order fills the key's upper
    // half and the creation index its lower half.
    const std::uint64_t orderKey = static_cast<std::uint32_t>(item.sortingOrder) ^ 0x80000000u;
    sorted.emplace_back(orderKey << 32 | (item.creation & UINT32_MAX), static_cast<std::uint32_t>(sorted.size()));
  }
  // A single creation index wider than 32 bits would lose its upper part in the key, so the whole
  // list then falls back to comparing the items themselves.
  if (packed) {
    std::sort(sorted.begin(), sorted.end());
  } else {
    std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
      const DrawItem &x = items[a.second], &y = items[b.second];
      return std::tie(x.sortingOrder, x.creation, x.componentIndex) <
             std::tie(y.sortingOrder, y.creation, y.componentIndex);
    });
  }
  for (const auto& place : sorted) {
    const DrawItem& item = items[place.second];
    switch (item.kind) {
      case DrawKind::Sprite: drawSprite(static_cast<const SpriteRenderer&>(*item.component)); break;
      case DrawKind::Line: drawLine(static_cast<const LineRenderer&>(*item.component)); break;
      case DrawKind::Particles: drawParticles(static_cast<const ParticleEmitter&>(*item.component)); break;
    }
  }
  canvas_.flush();
}

void WorldPainter::drawSprite(const SpriteRenderer& r) {
  const Sprite& sprite = *r.sprite;
  Texture* texture = sprite.texture().get();
  // Besides skipping empty pictures, this keeps the divisions by texture size below from dividing
  // by zero.
  if (!texture || texture->width() <= 0 || texture->height() <= 0 || sprite.width() <= 0 || sprite.height() <= 0)
    return;
  const Vec2 lo = sprite.boundsMin(), hi = sprite.boundsMax();
  // Mirroring flips the picture about the pivot; the texture coordinates stay with their corners.
  const float sx = r.flipX ? -1.0f : 1.0f, sy = r.flipY ? -1.0f : 1.0f;
  // Corners run lower left, lower right, upper right, upper left before mirroring. The uv array
  // must list its corners in the same order.
  const Vec3 local[4] = {
      {lo.x * sx, lo.y * sy, 0}, {hi.x * sx, lo.y * sy, 0}, {hi.x * sx, hi.y * sy, 0}, {lo.x * sx, hi.y * sy, 0}};
  const Affine world = r.transform().localToWorld();
  Vec2 screen[4];
  for (int i = 0; i < 4; ++i) screen[i] = toScreen(world.point(local[i]));
  if (offView(screen, 4)) return;

  const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
  // The sprite's pixel rectangle becomes fractions of the texture: x 32 and width 32 in a texture
  // 128 wide give u0 = 0.25 and u1 = 0.5. v grows downwards from the top row, so the lower corners
  // take the larger v.
  const float u0 = sprite.x() / tw, u1 = (sprite.x() + sprite.width()) / tw;
  const float vTop = sprite.y() / th, vBottom = (sprite.y() + sprite.height()) / th;
  const Vec2 uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  canvas_.quad(texture, screen, uv, Color32::fromColor(r.color));
}

void WorldPainter::drawLine(const LineRenderer& r) {
  const int n = r.positionCount();
  std::vector<Vec2> points;
  points.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) points.push_back(toScreen(r.worldPosition(i)));
  // The full width is enough padding: a mitred corner reaches at most half the width divided by
  // 0.5, which is the width itself.
  if (offView(points.data(), n)) {
    // A wide line can reach into the view from outside; widen the test by its width.
    const float pad = std::max(r.startWidth, r.endWidth) * pixelsPerUnit_;
    bool near = false;
    for (const Vec2& p : points)
      near = near || (p.x > viewport_.x - pad && p.x < viewport_.right() + pad && p.y > viewport_.y - pad &&
                      p.y < viewport_.bottom() + pad);
    if (!near) return;
  }

  // Distance in pixels from the first point to each point, used to spread width and colour evenly
  // along the line rather than per segment.
  std::vector<float> along(points.size(), 0);
  for (std::size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + (points[i] - points[i - 1]).length();
  const float total = along.back();

  std::vector<GpuVertex> vertices;
  std::vector<std::uint32_t> indices;
  Vec2 lastDir{1, 0};
  for (std::size_t i = 0; i < points.size(); ++i) {
    // A repeated point has no direction of its own and takes over the previous one. The first
    // point has no incoming segment, so dirIn borrows the outgoing one, and the last point reuses
    // its incoming one.
    const Vec2 in = i > 0 ? normalizedOr(points[i] - points[i - 1], lastDir) : Vec2{};
    const Vec2 out = i + 1 < points.size() ? normalizedOr(points[i + 1] - points[i], i > 0 ? in : lastDir) : in;
    const Vec2 dirIn = i > 0 ? in : out;
    lastDir = out;
    // The join is mitred: offset along the average normal, lengthened (up to twice) to keep the width.
    const Vec2 normal = normalizedOr(perpendicular(dirIn) + perpendicular(out), perpendicular(out));
    // The dot product is the cosine of half the turn. At a right angle it is about 0.707, so the
    // offset grows by about 1.41. The floor of 0.5 stops sharp turns from growing long spikes.
    const float cosHalf = std::max(0.5f, std::abs(normal.dot(perpendicular(out))));
    // When all points coincide the length is 0, so the point's index stands in for the distance.
    const float t = total > 0 ? along[i] / total : static_cast<float>(i) / static_cast<float>(points.size() - 1);
    const float half = (r.startWidth + (r.endWidth - r.startWidth) * t) * 0.5f * pixelsPerUnit_ / cosHalf;
    const Color32 c = Color32::fromColor(lerp(r.startColor, r.endColor, t));
    const Vec2 a = points[i] + normal * half, b = points[i] - normal * half;
    vertices.push_back({a.x, a.y, 0, 0, c});
    vertices.push_back({b.x, b.y, 0, 0, c});
    // Each point adds two vertices, and each one after the first closes a strip piece with the
    // pair before it. For i = 1, k is 2 and the triangles are 0, 1, 2 and 1, 3, 2.
    if (i > 0) {
      const auto k = static_cast<std::uint32_t>(2 * i);
      for (std::uint32_t index : {k - 2, k - 1, k, k - 1, k + 1, k}) indices.push_back(index);
    }
  }
  canvas_.mesh(nullptr, vertices.data(), vertices.size(), indices.data(), indices.size());
}

void WorldPainter::drawParticles(const ParticleEmitter& e) {
  // An emitter without its own sprite falls back to the render system's soft square.
  const std::shared_ptr<Sprite>& spritePtr = e.sprite ? e.sprite : render_.softSquare();
  if (!spritePtr || !spritePtr->texture()) return;
  const Sprite& sprite = *spritePtr;
  Texture& texture = *sprite.texture();
  if (texture.width() <= 0 || texture.height() <= 0 || sprite.width() <= 0 || sprite.height() <= 0) return;
  const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
  const float u0 = sprite.x() / tw, u1 = (sprite.x() + sprite.width()) / tw;
  const float vTop = sprite.y() / th, vBottom = (sprite.y() + sprite.height()) / th;
  const Vec2 uv[4] = {{u0, vBottom}, {u1, vBottom}, {u1, vTop}, {u0, vTop}};
  // sizeOf gives the particle's width. Its height follows from this ratio, so the picture keeps
  // its proportions.
  const float aspect = static_cast<float>(sprite.height()) / static_cast<float>(sprite.width());

  for (const Particle& p : e.particles()) {
    const float halfW = e.sizeOf(p) * 0.5f * pixelsPerUnit_;
    if (halfW <= 0) continue;
    const float halfH = halfW * aspect;
    const Vec2 centre = toScreen({p.position.x, p.position.y, 0});
    // Screen y points down, so a counter-clockwise world turn is clockwise here.
    const float a = -p.rotation * kDegToRad;
    // ax and ay are the turned half-extents along the picture's width and height. ay points down
    // the screen when unturned, so centre - ax + ay is the lower left corner, matching uv[0].
    const Vec2 ax{std::cos(a) * halfW, std::sin(a) * halfW};
    const Vec2 ay{-std::sin(a) * halfH, std::cos(a) * halfH};
    const Vec2 screen[4] = {centre - ax + ay, centre + ax + ay, centre + ax - ay, centre - ax - ay};
    if (offView(screen, 4)) continue;
    canvas_.quad(&texture, screen, uv, Color32::fromColor(e.colorOf(p)));
  }
}

}  // namespace pz
