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
// are copied outright. The grade too: there a shader pass over the view takes the rasteriser's slow
// general path, so on one the view's picture is read back, graded on the CPU (CpuGrade) and sent to
// the frame instead, the backdrop under it drawn once and kept while it stays where it is; over a
// world that is the last frame's, the graded pixels are those of the last frame.
//
// Nothing goes to the GPU while a frame is drawn: its commands and vertices are kept until the frame
// is handed on (end, or reading or showing it). A frame that asks exactly what the one before it
// asked, with no picture uploaded meanwhile, already is in the framebuffer and is not drawn again:
// a still scene costs only the building of its commands. When only the graded view's commands are
// the last frame's (a widget changed over a still world), the view's picture still holds the
// world and only the grade and what follows it are drawn. A picture uploaded mid-frame sends what
// came before it first, so every quad still sees the pixels it was drawn with.
//
// Coordinates are window pixels: origin top-left, x right, y down.

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/assets.h"
#include "engine/render/gpu_textures.h"
#include "engine/render/rect.h"

namespace pz {

class CpuGrade;
class Log;
class PostProcessing;

struct GpuVertex {
  float x, y, u, v;
  Color32 color;
};
static_assert(sizeof(GpuVertex) == 20, "vertices are compared byte for byte");

/// A rectangle in whole pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const PixelRect&) const = default;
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
  /// Closes the batch being collected (what follows starts a new one).
  void flush();
  /// Hands the frame on: its commands go to the GPU, unless they are the last frame's.
  void end();

  /// Sends what follows, up to finishGradedView(), into a picture of view's size (coordinates stay
  /// the frame's), so the grade can read it without copying the frame.
  void beginGradedView(const PixelRect& view);
  /// Grades and vignettes that picture into the frame over the view.
  void finishGradedView(const PostProcessing& post);

  /// On, the grade is worked out on the CPU: the view's picture is read back, graded and sent to
  /// the frame. The default on a software rasteriser, where that is several times faster than the
  /// shader pass (the same pixels but for a rounding here and there); tests and benchmarks compare.
  void setGradeOnCpu(bool on) { gradeOnCpu_ = on; }
  bool gradeOnCpu() const { return gradeOnCpu_; }
  /// Off, a backdrop is drawn as an ordinary quad (the same pixels, one more pass): benchmarks
  /// compare the two.
  void setBackdropUnderGrade(bool on) { backdropUnderGrade_ = on; }
  /// Off, every frame is drawn even when it is the last one again: benchmarks that measure the
  /// cost of drawing turn it off.
  void setKeepUnchangedFrames(bool on) { keepUnchanged_ = on; }
  /// Frames not drawn again since the canvas was made, because they were the frame before them.
  long long framesKept() const { return framesKept_; }
  /// Frames since the canvas was made whose graded view's world was not drawn again, because it
  /// was the last frame's (the frame itself was not).
  long long viewsKept() const { return viewsKept_; }

  /// The frame's pixels, row 0 at the top.
  std::vector<Color32> readPixels();
  /// Copies the frame to the window's framebuffer (call swap after).
  void copyToWindow();
  /// Waits until the GPU has finished the frame (benchmarks time the whole of the drawing).
  void finish();

  /// Calls that the frames took, and their triangles, since the canvas was made (a kept frame
  /// counts the calls it would have made).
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
  /// Sends bytes to the buffer bound at target.
  void upload(unsigned target, const void* data, std::size_t bytes);
  void resizeTarget(int width, int height);
  /// Draws into a framebuffer whose pixel (0, 0) is the frame's (x, y), h rows tall.
  void target(unsigned buffer, int x, int y, int w, int h);
  /// Limits what follows to r; off when r is null.
  void scissor(const PixelRect* r);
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
  /// Hook of the textures: before a picture is uploaded, what was asked before goes to the GPU.
  void beforeUpload();

  // ---- the frame's commands ----
  enum class Op : std::uint8_t { Clear, Draw, Under, Post };
  /// One thing asked of the GPU, with all the state it needs, so a frame can be compared with the
  /// last and sent in one go.
  struct Command {
    Op op = Op::Clear;
    unsigned buffer = 0;  // the framebuffer, its pixel (0, 0) at the frame's (x, y)
    int x = 0, y = 0, w = 0, h = 0;
    bool scissored = false;
    int sx = 0, sy = 0, sw = 0, sh = 0;  // in the framebuffer's rows, counted from its bottom
    float color[4] = {};                 // Clear
    Write write = Write::Blend;          // Draw
    unsigned texture = 0;                // Draw, Under; the backdrop's page in Post
    std::uint32_t first = 0, count = 0;  // indices of the frame's, for Draw, Under, and Post over a backdrop
    // Post
    bool backdrop = false, tinted = false, cpu = false;
    PixelRect view;
    float gain[3] = {}, offset = 0, saturation = 0, vignette[4] = {}, edgeStart = 0;
    bool operator==(const Command&) const = default;
  };
  /// A command on the current target and scissor.
  Command command(Op op) const;
  /// Sends the commands not yet sent, and the vertices they use, but for those from skipFrom up to
  /// skipTo.
  void send(std::size_t skipFrom = 0, std::size_t skipTo = 0);
  /// Sends what is waiting now, mid-frame: the frame is then not one to keep or compare with.
  void sendEarly();
  void run(const Command& c, bool viewKept = false);
  void runPost(const Command& c, const void* indices);
  /// The grade on the CPU; viewKept: the view's picture holds the world the last frame's did.
  void runPostOnCpu(const Command& c, const void* indices, bool viewKept);
  /// What the backdrop of the post command c is drawn from.
  struct BackdropPicture;
  BackdropPicture backdropOf(const Command& c) const;
  /// Makes backdropPixels_ the backdrop as the view's picture would hold it under the world: drawn
  /// again only when its quad, its page or the view changed; false when it cannot be had.
  bool backdropPixels(const BackdropPicture& want, const void* indices);
  /// Adds the backdrop's quad to the frame's vertices; the index of its first index.
  std::uint32_t addBackdropQuad();

  struct FrameRecord {
    std::vector<Command> commands;
    std::vector<GpuVertex> vertices;
    std::vector<std::uint32_t> indices;
    int width = 0, height = 0;
    /// The graded view's world: its commands (up to the grade), and the indices and vertices
    /// they use, as ranges; viewOpen while it is being drawn. A frame with two views has none.
    struct Range {
      std::size_t begin = 0, end = 0;
      bool operator==(const Range&) const = default;
    };
    Range viewCommands, viewIndices, viewVertices;
    bool hasView = false, viewOpen = false, manyViews = false;
    void clear() {
      commands.clear();
      vertices.clear();
      indices.clear();
      viewCommands = viewIndices = viewVertices = {};
      hasView = viewOpen = manyViews = false;
    }
    bool operator==(const FrameRecord& o) const;
    /// Both frames' graded views draw the same world, at the same size.
    bool sameView(const FrameRecord& o) const;
  };
  FrameRecord frame_, last_;
  bool lastUsable_ = false;   // last_ is what the framebuffer holds
  bool frameBroken_ = false;  // part of this frame was sent before it ended
  bool frameOpen_ = false;    // begun and not yet ended
  std::size_t sentCommands_ = 0, sentVertices_ = 0, sentIndices_ = 0;
  std::size_t batchVertices_ = 0, batchIndices_ = 0;  // where the open batch starts
  std::vector<std::uint32_t> sendIndices_;
  bool keepUnchanged_ = true;
  long long framesKept_ = 0, viewsKept_ = 0;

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
  // ---- the grade on the CPU ----
  bool gradeOnCpu_ = false;
  std::unique_ptr<CpuGrade> cpuGrade_;
  std::vector<std::uint8_t> graded_;  // the view's graded pixels, rows from the bottom, B G R A
  std::optional<Command> gradedBy_;   // the command that graded them, while they are the world's
  /// The backdrop drawn alone at the view's size, and what it was drawn from.
  struct BackdropPicture {
    std::uint64_t written = 0;  // the page's last write then (GpuTextures::lastWriteTo)
    unsigned page = 0;
    PixelRect view;
    GpuVertex corners[4] = {};
    bool operator==(const BackdropPicture& o) const {
      return written == o.written && page == o.page && view == o.view &&
             // Bit for bit on purpose: any change of a corner, even 0 to -0, means drawing it again.
             std::memcmp(corners, o.corners, sizeof corners) == 0;  // NOLINT(bugprone-suspicious-memory-comparison)
    }
  };
  BackdropPicture backdropDrawn_, gradedOver_;
  std::vector<std::uint8_t> backdropPixels_;
  unsigned backdropBuffer_ = 0, backdropTexture_ = 0;
  bool gradedFresh_ = false;  // nothing has been drawn into the graded view yet
  bool clearPending_ = false;
  Color pendingClear_;
  unsigned targetBuffer_ = 0;
  int originX_ = 0, originY_ = 0, targetCols_ = 0, targetRows_ = 0;
  std::optional<PixelRect> scissor_;  // in the target's pixels, rows from its bottom
  int width_ = 0, height_ = 0, targetW_ = 0, targetH_ = 0;
  unsigned batchTexture_ = 0;
  Write batchWrite_ = Write::Blend;
  Vec2 white_;
  std::optional<PixelRect> clip_;
  long long drawCalls_ = 0;
  long long triangles_ = 0;
};

}  // namespace pz
