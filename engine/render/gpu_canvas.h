#pragma once
// GpuCanvas (internal): every pixel of a frame is drawn through here, in a window and headless alike.
// The frame goes into a framebuffer of the drawing size (shown in the window by a copy, read back
// only for screenshots). Triangles collect in one batch that goes to the GPU in a single call until
// the texture, the clip or the way pixels are written changes; since textures share atlas pages
// (GpuTextures), a frame of sprites takes about as many calls as it has pages. Post-processing is a
// shader pass over the camera's view. A picture that covers the view from behind everything (the
// sky, say) is not drawn as a quad: the world goes over transparency and that pass puts the picture
// under it, which saves a whole view of pixels.
//
// On a software rasteriser every pixel written costs, and a blended one several times an unblended
// one, so each quad is written the cheapest way that gives the same pixels: pictures whose alpha is
// only ever 0 or 1 are cut out (clear pixels discarded) instead of blended, and large opaque ones
// are copied outright.
//
// Coordinates are window pixels: origin top-left, x right, y down.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/assets.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/rect.h"

namespace pz {

class Log;
class PostProcessing;

struct GpuVertex {
  float x, y, u, v;
  Color32 color;
};

/// A rectangle in whole pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  /// The pixels whose centres r covers.
  static PixelRect around(Rect r);
};

class GpuCanvas {
 public:
  explicit GpuCanvas(Log& log);  // the GL context must be current
  ~GpuCanvas();
  GpuCanvas(const GpuCanvas&) = delete;
  GpuCanvas& operator=(const GpuCanvas&) = delete;

  /// False when the shaders or the framebuffer could not be made (an error line says why).
  bool ok() const { return ok_; }

  /// Starts a frame of width × height pixels: the frame's framebuffer bound, no clip.
  void begin(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }

  /// Fills area (or everything) with an opaque colour, ignoring the clip.
  void fill(Color c, const PixelRect* area = nullptr);
  /// Limits drawing to clip (none: the whole frame).
  void setClip(const std::optional<PixelRect>& clip);

  /// A quad, corners in order around it; uv are coordinates of texture (ignored when null).
  void quad(Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color32 color);
  /// Indexed triangles; vertex uv are coordinates of texture (ignored when null).
  void mesh(Texture* texture, const GpuVertex* vertices, std::size_t count, const std::uint32_t* indices,
            std::size_t indexCount);
  /// Sends what is batched.
  void flush();

  /// Sends what follows, up to finishGradedView(), into a picture of view's size (coordinates stay
  /// the frame's), so the grade can read it without copying the frame.
  void beginGradedView(const PixelRect& view);
  /// Grades and vignettes that picture into the frame over the view.
  void finishGradedView(const PostProcessing& post);

  /// Off, a backdrop is drawn as an ordinary quad (the same pixels, one more pass): benchmarks
  /// compare the two.
  void setBackdropUnderGrade(bool on) { backdropUnderGrade_ = on; }

  /// The frame's pixels, row 0 at the top.
  std::vector<Color32> readPixels();
  /// Copies the frame to the window's framebuffer (call swap after).
  void copyToWindow();
  /// Waits until the GPU has finished the frame (benchmarks time the whole of the drawing).
  void finish();

  /// Calls that drew, and the triangles they drew, since the canvas was made.
  long long drawCalls() const { return drawCalls_; }
  long long triangles() const { return triangles_; }
  GpuTextures& textures() { return *textures_; }

 private:
  struct Programs;
  /// How the batch writes its pixels.
  enum class Write { Blend, CutOut, Copy };
  /// Makes texture's pixels the batch's, flushing when that changes the GL texture or the way the
  /// batch writes; false when the texture cannot be drawn. Sets image to where its pixels are.
  /// solid: every vertex colour is opaque; large: the quad is large enough to be worth a copy.
  bool use(Texture* texture, GpuImage& image, bool solid, bool large = false);
  /// Selects the program and blending of the batch's way of writing.
  void applyWrite();
  /// Sends bytes to the buffer bound at target.
  void upload(unsigned target, const void* data, std::size_t bytes);
  void resizeTarget(int width, int height);
  /// Binds a framebuffer whose pixel (0, 0) is the frame's (x, y), h rows tall.
  void target(unsigned buffer, int x, int y, int w, int h);
  void scissor(const PixelRect& r);
  void applyClip();
  /// Takes the quad as the graded view's backdrop when it is the first thing drawn there and covers
  /// the view with opaque pixels: the grade then puts it under the world in its own pass.
  bool takeBackdrop(Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color32 color);
  /// Draws the backdrop under what the view holds now; for when its page is about to be reused.
  void putBackdropUnder();
  /// Clears the graded view as asked, once, before the first thing is drawn into it.
  void settleGradedView();
  /// The hook textures run before they empty a page.
  void beforePageReuse();
  /// The post pass over the backdrop, drawn as the backdrop's quad.
  void drawOverBackdrop(const PixelRect& view);

  Log& log_;
  bool ok_ = false;
  std::unique_ptr<GpuTextures> textures_;
  std::unique_ptr<Programs> programs_;
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  unsigned frameBuffer_ = 0, frameTexture_ = 0;
  unsigned postBuffer_ = 0, postTexture_ = 0;
  int postW_ = 0, postH_ = 0;
  std::optional<PixelRect> gradedView_;
  /// The quad a backdrop would have been, its texture coordinates those of its page.
  struct Backdrop {
    unsigned page = 0;
    GpuVertex corners[4];
  };
  std::optional<Backdrop> backdrop_;
  bool backdropUnderGrade_ = true;
  bool gradedFresh_ = false;  // nothing has been drawn into the graded view yet
  bool clearPending_ = false;
  Color pendingClear_;
  int originX_ = 0, originY_ = 0, targetCols_ = 0, targetRows_ = 0;
  int width_ = 0, height_ = 0, targetW_ = 0, targetH_ = 0;
  unsigned batchTexture_ = 0;
  Write batchWrite_ = Write::Blend;
  Vec2 white_;
  std::optional<PixelRect> clip_;
  std::vector<GpuVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  long long drawCalls_ = 0;
  long long triangles_ = 0;
};

}  // namespace pz
