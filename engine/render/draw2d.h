#pragma once
// Draw2D: screen-space drawing for widgets and other overlays, in window pixels (origin top-left,
// x right, y down). An OverlayDrawer registered with the RenderSystem gets a Draw2D every drawn
// frame after the world (and its post-processing) has been drawn:
//
//   class CanvasSystem : public System, public OverlayDrawer {
//     void drawOverlay(Draw2D& d) override { d.fillRect({10, 10, 100, 40}, {0, 0, 0, 0.5f}); }
//   };
//   render->addOverlay(&canvasSystem);  // and removeOverlay() before it goes
//
// A Draw2D lives only for the call it is handed to.

#include <string_view>
#include <vector>

#include "engine/core/assets.h"
#include "engine/render/rect.h"
#include "engine/render/text.h"

namespace pz {

class RenderSystem;

/// A vertex of drawTriangles: window pixels, colour, texture coordinates in [0, 1].
struct Vertex2D {
  Vec2 position;
  Color color = Color::white();
  Vec2 uv;
};

class Draw2D {
 public:
  explicit Draw2D(RenderSystem& render);

  /// The drawing surface's size in pixels.
  Vec2 screenSize() const;

  void fillRect(Rect r, Color c);
  /// The sprite stretched over dst, its pixels multiplied by tint.
  void drawSprite(const Sprite& sprite, Rect dst, Color tint = Color::white(), bool flipX = false, bool flipY = false);
  /// Nine-slice: corners of borderPixels sprite pixels drawn at borderPixels × borderScale window
  /// pixels (less when dst is too small), edges and centre stretched; the slice edges are rounded
  /// to whole window pixels.
  void drawSpriteSliced(const Sprite& sprite, Rect dst, float borderPixels, float borderScale = 1,
                        Color tint = Color::white());
  /// Text laid out in box per style (wrapped at the box width when style.wrap).
  void drawText(std::string_view text, Rect box, const TextStyle& style);
  /// A layout from text().layout(), drawn in box.
  void drawTextLayout(const TextLayout& layout, Rect box, const TextStyle& style);
  /// Triangles (three vertices each), untextured when texture is null.
  void drawTriangles(const std::vector<Vertex2D>& vertices, Texture* texture = nullptr);

  /// Limits drawing to r intersected with the current clip, until the matching popClip().
  void pushClip(Rect r);
  void popClip();
  /// The current clip (the whole surface when none).
  Rect clip() const;

  TextRenderer& text();
  RenderSystem& render() { return render_; }

 private:
  void applyClip();

  RenderSystem& render_;
  std::vector<Rect> clips_;
};

/// Something that draws in screen space after the world; see the example above.
class OverlayDrawer {
 public:
  virtual ~OverlayDrawer() = default;
  virtual void drawOverlay(Draw2D& draw) = 0;
  /// Lower orders draw first (underneath).
  virtual int overlayOrder() const { return 0; }
};

}  // namespace pz
