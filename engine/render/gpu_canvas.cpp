#include "engine/render/gpu_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/platform/log.h"
#include "engine/render/cpu_grade.h"
#include "engine/render/gl.h"
#include "engine/render/post_processing.h"

namespace pz {

namespace {

/// Opaque quads at least this large (pixels) are written without blending: the rasteriser then
/// skips reading what is under them. Smaller ones stay in the blended batch, which they would
/// otherwise break up.
constexpr float kUnblendedArea = 128 * 128;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

/// Whether the convex quad c (corners in order around it) holds p, its edges included.
bool holds(const Vec2 (&c)[4], Vec2 p) {
  constexpr float kEdge = 0.01f;  // pixels: pixel centres lie half a pixel inside the view's rectangle
  bool left = false, right = false;
  for (int i = 0; i < 4; ++i) {
    const Vec2 edge = c[(i + 1) % 4] - c[i];
    const float length = std::sqrt(edge.x * edge.x + edge.y * edge.y);
    if (length <= 0) return false;
    const float distance = cross(edge, p - c[i]) / length;
    left = left || distance > kEdge;
    right = right || distance < -kEdge;
  }
  return !(left && right);
}

// The shoelace sum, halved; the absolute value makes the winding irrelevant. A 128 × 128 square
// gives 32768 and so an area of 16384, which just reaches kUnblendedArea.
float areaOf(const Vec2 (&c)[4]) {
  float twice = 0;
  for (int i = 0; i < 4; ++i) twice += c[i].x * c[(i + 1) % 4].y - c[(i + 1) % 4].x * c[i].y;
  return std::abs(twice) * 0.5f;
}

// Pixels become clip coordinates relative to the target's origin, with y turned over because clip
// space points up. On a 1280 × 720 screen with origin 0, (320, 180) gives p (0.25, 0.25) and the
// position (−0.5, 0.5).
constexpr const char* kBatchVertex = R"(#version 330 core
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
layout(location = 2) in vec4 color;
uniform vec2 screen;
uniform vec2 origin;
out vec2 fragUv;
out vec4 fragColor;
void main() {
  fragUv = uv;
  fragColor = color;
  vec2 p = (position - origin) / screen;
  gl_Position = vec4(p.x * 2.0 - 1.0, 1.0 - p.y * 2.0, 0.0, 1.0);
}
)";

constexpr const char* kBatchFragment = R"(#version 330 core
in vec2 fragUv;
in vec4 fragColor;
uniform sampler2D picture;
out vec4 outColor;
void main() { outColor = texture(picture, fragUv) * fragColor; }
)";

// The same, for pictures whose alpha is 0 or 1: the clear pixels are left as they were.
constexpr const char* kCutOutFragment = R"(#version 330 core
in vec2 fragUv;
in vec4 fragColor;
uniform sampler2D picture;
out vec4 outColor;
void main() {
  vec4 c = texture(picture, fragUv) * fragColor;
  if (c.a < 0.5) discard;
  outColor = c;
}
)";

// A triangle larger than the view covers it; its corners need no buffer.
constexpr const char* kPostVertex = R"(#version 330 core
void main() {
  vec2 corner = vec2(float((gl_VertexID & 1) << 2) - 1.0, float((gl_VertexID & 2) << 1) - 1.0);
  gl_Position = vec4(corner, 0.0, 1.0);
}
)";

// The grade in the order a colour pipeline applies it: tint, brightness (added above 0, a scale
// below it) and contrast about mid-grey, which together are one gain and one offset per channel;
// saturation toward the luma; then the vignette over the graded picture. With a backdrop the view
// holds the world over transparency (colour already weighted by coverage), and the backdrop is
// put under it here: a picture covering the view then costs no pass of its own. That pass draws the
// backdrop's own quad through the batch's vertex shader, so each pixel samples the very texel the
// quad would have given it. A step that changes nothing (a gain of 1 and an offset of 0, no
// vignette) is left out of the program rather than computed: it gives the same bits, and each
// costs the software rasteriser about a tenth of the pass.
constexpr const char* kPostFragment = R"(
uniform sampler2D picture;
uniform vec2 corner;
uniform vec2 size;
uniform vec3 gain;
uniform float offset;
uniform float saturation;
uniform vec4 vignetteColor;
uniform float edgeStart;
#ifdef BACKDROP
in vec2 fragUv;
in vec4 fragColor;
uniform sampler2D backdrop;
uniform bool tinted;
#endif
out vec4 outColor;
void main() {
  vec2 uv = (gl_FragCoord.xy - corner) / size;
#ifdef BACKDROP
  vec4 world = texelFetch(picture, ivec2(gl_FragCoord.xy - corner), 0);
  // A tinted one is rounded as the quad's pixels would have been, written to the picture; an
  // untinted one is left alone, since its texels already are what the picture would hold.
  vec3 under = texture(backdrop, fragUv).rgb;
  if (tinted) under = floor(under * fragColor.rgb * 255.0 + 0.5) / 255.0;
  vec3 c = world.rgb + under * (1.0 - world.a);
#else
  vec3 c = texture(picture, uv).rgb;
#endif
#ifdef GAIN
  c = c * gain + offset;
#endif
  float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
  c = clamp(mix(vec3(luma), c, saturation), 0.0, 1.0);
#ifdef VIGNETTE
  float distance = length(uv * 2.0 - 1.0) * 0.70710678;
  outColor = vec4(mix(c, vignetteColor.rgb, vignetteColor.a * smoothstep(edgeStart, 1.0, distance)), 1.0);
#else
  outColor = vec4(c, 1.0);
#endif
}
)";

GLuint compile(GLenum kind, const char* source, std::string& why) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint done = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
  if (!done) {
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    why = log;
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint link(const char* vertex, const char* fragment, std::string& why) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex, why);
  GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragment, why) : 0;
  if (!fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint done = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &done);
  if (!done) {
    char log[1024] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    why = log;
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

/// A framebuffer drawing into a new texture of w × h. Its pixels are kept BGRA, the order of a
/// window's framebuffer, for which Mesa's software rasteriser has its fast paths.
bool makeTarget(int w, int h, GLuint& buffer, GLuint& texture) {
  if (!texture) glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
  if (!buffer) glGenFramebuffers(1, &buffer);
  glBindFramebuffer(GL_FRAMEBUFFER, buffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

}  // namespace

PixelRect PixelRect::around(Rect r) {
  // Rounds outwards so that each touched pixel is inside: x 10.4 and width 5.2 reach 15.6, giving
  // x 10 and width 6.
  const int x = static_cast<int>(std::floor(r.x)), y = static_cast<int>(std::floor(r.y));
  return {x, y, static_cast<int>(std::ceil(r.right())) - x, static_cast<int>(std::ceil(r.bottom())) - y};
}

struct GpuCanvas::Programs {
  struct Batch {
    GLuint id = 0;
    GLint screen = -1, origin = -1;
  };
  struct Post {
    GLuint id = 0;
    GLint corner = -1, size = -1, gain = -1, offset = -1, saturation = -1, vignetteColor = -1, edgeStart = -1;
    GLint screen = -1, origin = -1, tinted = -1;  // with a backdrop, which is drawn as its quad
    bool build(int steps, std::string& why);
  };
  /// The steps a post program takes, as bits.
  static constexpr int kBackdrop = 1, kGain = 2, kVignette = 4, kEverySteps = kGain | kVignette;
  Batch plain, cutOut;
  std::array<Post, 8> post;  // by steps; those with every step made at once, the others when first used
  bool build(std::string& why);
  /// The program for steps, or null when it cannot be made.
  const Post* postFor(int steps);
  ~Programs() {
    for (GLuint p : {plain.id, cutOut.id})
      if (p) glDeleteProgram(p);
    for (const Post& p : post)
      if (p.id) glDeleteProgram(p.id);
  }
};

bool GpuCanvas::Programs::Post::build(int steps, std::string& why) {
  const bool backdrop = steps & kBackdrop;
  const std::string fragment = std::string("#version 330 core\n") + (backdrop ? "#define BACKDROP\n" : "") +
                               (steps & kGain ? "#define GAIN\n" : "") +
                               (steps & kVignette ? "#define VIGNETTE\n" : "") + kPostFragment;
  id = link(backdrop ? kBatchVertex : kPostVertex, fragment.c_str(), why);
  if (!id) return false;
  glUseProgram(id);
  glUniform1i(glGetUniformLocation(id, "picture"), 0);
  glUniform1i(glGetUniformLocation(id, "backdrop"), 1);
  corner = glGetUniformLocation(id, "corner");
  size = glGetUniformLocation(id, "size");
  gain = glGetUniformLocation(id, "gain");
  offset = glGetUniformLocation(id, "offset");
  saturation = glGetUniformLocation(id, "saturation");
  vignetteColor = glGetUniformLocation(id, "vignetteColor");
  edgeStart = glGetUniformLocation(id, "edgeStart");
  screen = glGetUniformLocation(id, "screen");
  origin = glGetUniformLocation(id, "origin");
  tinted = glGetUniformLocation(id, "tinted");
  return true;
}

bool GpuCanvas::Programs::build(std::string& why) {
  for (auto [batch, fragment] : {std::pair{&plain, kBatchFragment}, std::pair{&cutOut, kCutOutFragment}}) {
    batch->id = link(kBatchVertex, fragment, why);
    if (!batch->id) return false;
    batch->screen = glGetUniformLocation(batch->id, "screen");
    batch->origin = glGetUniformLocation(batch->id, "origin");
    glUseProgram(batch->id);
    glUniform1i(glGetUniformLocation(batch->id, "picture"), 0);
  }
  return post[kEverySteps].build(kEverySteps, why) && post[kEverySteps | kBackdrop].build(kEverySteps | kBackdrop, why);
}

const GpuCanvas::Programs::Post* GpuCanvas::Programs::postFor(int steps) {
  Post& p = post[steps];
  if (!p.id) {
    std::string why;
    // Taking every step gives the same pixels, only slower.
    if (!p.build(steps, why)) return &post[kEverySteps | (steps & kBackdrop)];
  }
  return &p;
}

GpuCanvas::GpuCanvas(Log& log) : log_(log), programs_(std::make_unique<Programs>()) {
  cpuGrade_ = std::make_unique<CpuGrade>();
  // Mesa's software rasteriser takes a pass with real arithmetic in it the slow way.
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string name = renderer ? renderer : "";
  for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
    gradeOnCpu_ = gradeOnCpu_ || name.find(software) != std::string::npos;
  std::string why;
  if (!programs_->build(why)) {
    log_.error("cannot draw: a shader does not build: " + why);
    return;
  }
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, x)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(GpuVertex), reinterpret_cast<void*>(offsetof(GpuVertex, u)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GpuVertex),
                        reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  textures_ = std::make_unique<GpuTextures>(log_);
  textures_->setBeforeUpload([this] { beforeUpload(); });
  ok_ = true;
}

GpuCanvas::~GpuCanvas() {
  textures_.reset();
  programs_.reset();
  for (GLuint* b : {&vbo_, &ibo_})
    if (*b) glDeleteBuffers(1, b);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  for (GLuint* f : {&frameBuffer_, &postBuffer_, &backdropBuffer_})
    if (*f) glDeleteFramebuffers(1, f);
  for (GLuint* t : {&frameTexture_, &postTexture_, &backdropTexture_})
    if (*t) glDeleteTextures(1, t);
}

bool GpuCanvas::FrameRecord::operator==(const FrameRecord& o) const {
  return width == o.width && height == o.height && commands == o.commands && indices == o.indices &&
         vertices.size() == o.vertices.size() &&
         (vertices.empty() ||
          std::memcmp(vertices.data(), o.vertices.data(), vertices.size() * sizeof(GpuVertex)) == 0);
}

bool GpuCanvas::FrameRecord::sameView(const FrameRecord& o) const {
  if (!hasView || !o.hasView || manyViews || o.manyViews || width != o.width || height != o.height) return false;
  // The same indices at the same places, so the commands' ranges of them are the same too.
  if (viewIndices != o.viewIndices || viewVertices != o.viewVertices ||
      viewCommands.end - viewCommands.begin != o.viewCommands.end - o.viewCommands.begin)
    return false;
  auto at = [](const auto& v, std::size_t i) { return v.begin() + static_cast<std::ptrdiff_t>(i); };
  return std::equal(at(commands, viewCommands.begin), at(commands, viewCommands.end),
                    at(o.commands, o.viewCommands.begin)) &&
         std::equal(at(indices, viewIndices.begin), at(indices, viewIndices.end), at(o.indices, viewIndices.begin)) &&
         (viewVertices.end == viewVertices.begin ||  // an empty view may have no vertex storage at all
          std::memcmp(vertices.data() + viewVertices.begin, o.vertices.data() + viewVertices.begin,
                      (viewVertices.end - viewVertices.begin) * sizeof(GpuVertex)) == 0);
}

void GpuCanvas::resizeTarget(int width, int height) {
  if (width == targetW_ && height == targetH_ && frameBuffer_) return;
  lastUsable_ = false;  // the framebuffer's pixels go with its old storage
  if (!makeTarget(width, height, frameBuffer_, frameTexture_)) {
    log_.error("cannot draw: no framebuffer of " + std::to_string(width) + " x " + std::to_string(height));
    ok_ = false;
    return;
  }
  targetW_ = width;
  targetH_ = height;
}

void GpuCanvas::begin(int width, int height) {
  if (!ok_) return;
  if (frameOpen_) {
    end();
    // A frame sent in one piece, its pictures unchanged throughout, is what the framebuffer holds.
    lastUsable_ = !frameBroken_;
    if (lastUsable_) std::swap(frame_, last_);
  }
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  textures_->collect();
  resizeTarget(width_, height_);
  if (!ok_) return;
  frame_.clear();
  frame_.width = width_;
  frame_.height = height_;
  sentCommands_ = sentVertices_ = sentIndices_ = batchVertices_ = batchIndices_ = 0;
  frameBroken_ = false;
  frameOpen_ = true;
  batchTexture_ = 0;
  batchWrite_ = Write::Blend;
  gradedView_.reset();
  backdrop_.reset();
  gradedFresh_ = clearPending_ = false;
  clip_.reset();
  target(frameBuffer_, 0, 0, width_, height_);
}

void GpuCanvas::target(unsigned buffer, int x, int y, int w, int h) {
  targetBuffer_ = buffer;
  originX_ = x;
  originY_ = y;
  targetCols_ = w;
  targetRows_ = h;
  applyClip();
}

void GpuCanvas::scissor(const PixelRect* r) {
  if (!r) {
    scissor_.reset();
    return;
  }
  // Framebuffers count rows from the bottom.
  const int w = std::max(r->w, 0), h = std::max(r->h, 0);
  scissor_ = PixelRect{r->x - originX_, targetRows_ - (r->y - originY_ + h), w, h};
}

void GpuCanvas::applyClip() { scissor(clip_ ? &*clip_ : nullptr); }

void GpuCanvas::setClip(const std::optional<PixelRect>& clip) {
  if (clip == clip_) return;
  flush();
  clip_ = clip;
  applyClip();
}

GpuCanvas::Command GpuCanvas::command(Op op) const {
  Command c;
  c.op = op;
  c.buffer = targetBuffer_;
  c.x = originX_;
  c.y = originY_;
  c.w = targetCols_;
  c.h = targetRows_;
  if (scissor_) {
    c.scissored = true;
    c.sx = scissor_->x;
    c.sy = scissor_->y;
    c.sw = scissor_->w;
    c.sh = scissor_->h;
  }
  return c;
}

void GpuCanvas::fill(Color c, const PixelRect* area) {
  if (!ok_) return;
  flush();
  // A clear of the whole target is a fast fill; the driver draws a clipped one as a quad.
  if (area && area->x <= originX_ && area->y <= originY_ && area->x + area->w >= originX_ + targetCols_ &&
      area->y + area->h >= originY_ + targetRows_)
    area = nullptr;
  if (!area && gradedFresh_) {
    // Held back until something is drawn: a backdrop may yet make it a clear to transparency.
    clearPending_ = true;
    pendingClear_ = c;
    return;
  }
  settleGradedView();
  gradedFresh_ = false;
  scissor(area);
  Command k = command(Op::Clear);
  k.color[0] = c.r;
  k.color[1] = c.g;
  k.color[2] = c.b;
  k.color[3] = 1;
  frame_.commands.push_back(k);
  applyClip();
}

bool GpuCanvas::use(Texture* texture, GpuImage& image, bool solid, bool large) {
  if (!ok_) return false;
  if (!texture) {
    // Plain colour: the white block of whichever page is in use, else of any page.
    if (batchTexture_ && textures_->whiteIn(batchTexture_, white_)) {
      image = {batchTexture_, white_.x, white_.y, 0, 0, true, true};
    } else {
      const unsigned page = textures_->anyPage(white_);
      image = {page, white_.x, white_.y, 0, 0, true, true};
    }
  } else {
    image = textures_->image(*texture, [this] { beforePageReuse(); });
    if (!image.valid()) return false;
  }
  // Where alpha is only ever 0 or 1, blending gives the picture's pixel or leaves the one there: a
  // cut-out writes the same without reading the frame. A large opaque quad needs neither.
  Write write = Write::Blend;
  if (solid && image.opaque && large) write = Write::Copy;
  else if (solid && image.cutOut) write = Write::CutOut;
  if (image.id != batchTexture_ || write != batchWrite_) {
    flush();
    batchTexture_ = image.id;
    batchWrite_ = write;
  }
  return true;
}

void GpuCanvas::quad(Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color32 color) {
  if (gradedFresh_ && backdropUnderGrade_ && takeBackdrop(texture, corners, uv, color)) return;
  gradedFresh_ = false;
  GpuImage image;
  if (!use(texture, image, color.a == 255, areaOf(corners) >= kUnblendedArea)) return;
  const auto base = static_cast<std::uint32_t>(frame_.vertices.size());
  for (int i = 0; i < 4; ++i) {
    const Vec2 t = image.map(uv[i]);
    frame_.vertices.push_back({corners[i].x, corners[i].y, t.x, t.y, color});
  }
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) frame_.indices.push_back(base + i);
}

void GpuCanvas::mesh(Texture* texture, const GpuVertex* vertices, std::size_t count, const std::uint32_t* indices,
                     std::size_t indexCount) {
  gradedFresh_ = false;
  GpuImage image;
  const bool solid = std::all_of(vertices, vertices + count, [](const GpuVertex& v) { return v.color.a == 255; });
  if (!use(texture, image, solid)) return;
  const auto base = static_cast<std::uint32_t>(frame_.vertices.size());
  for (std::size_t i = 0; i < count; ++i) {
    GpuVertex v = vertices[i];
    const Vec2 t = image.map({v.u, v.v});
    v.u = t.x;
    v.v = t.y;
    frame_.vertices.push_back(v);
  }
  for (std::size_t i = 0; i < indexCount; ++i)
    if (indices[i] < count) frame_.indices.push_back(base + indices[i]);
}

void GpuCanvas::upload(unsigned target, const void* data, std::size_t bytes) {
  // Fresh storage every time: the driver hands the old storage to the draws still reading it
  // rather than waiting for them, as a rewrite in place would.
  glBufferData(target, static_cast<GLsizeiptr>(bytes), data, GL_STREAM_DRAW);
}

void GpuCanvas::flush() {
  if (frame_.indices.size() == batchIndices_) {
    frame_.vertices.resize(batchVertices_);  // vertices of no triangle
    return;
  }
  settleGradedView();
  Command c = command(Op::Draw);
  c.write = batchWrite_;
  c.texture = batchTexture_;
  c.first = static_cast<std::uint32_t>(batchIndices_);
  c.count = static_cast<std::uint32_t>(frame_.indices.size() - batchIndices_);
  frame_.commands.push_back(c);
  ++drawCalls_;
  triangles_ += c.count / 3;
  batchVertices_ = frame_.vertices.size();
  batchIndices_ = frame_.indices.size();
}

void GpuCanvas::beginGradedView(const PixelRect& view) {
  if (!ok_ || view.w <= 0 || view.h <= 0) return;
  flush();
  if (view.w != postW_ || view.h != postH_ || !postBuffer_) {
    sendEarly();  // what waits may draw into the picture's old storage
    if (!makeTarget(view.w, view.h, postBuffer_, postTexture_)) {
      log_.error("cannot post-process: no framebuffer of " + std::to_string(view.w) + " x " + std::to_string(view.h));
      postW_ = postH_ = 0;
      return;
    }
    postW_ = view.w;
    postH_ = view.h;
  }
  gradedView_ = view;
  gradedFresh_ = true;
  clearPending_ = false;
  backdrop_.reset();
  target(postBuffer_, view.x, view.y, view.w, view.h);
  frame_.manyViews = frame_.manyViews || frame_.hasView || frame_.viewOpen;
  frame_.viewOpen = true;
  frame_.viewCommands.begin = frame_.commands.size();
  frame_.viewIndices.begin = frame_.indices.size();
  frame_.viewVertices.begin = frame_.vertices.size();
}

bool GpuCanvas::takeBackdrop(Texture* texture, const Vec2 (&corners)[4], const Vec2 (&uv)[4], Color32 color) {
  if (!ok_ || !texture || color.a != 255 || !gradedView_) return false;
  const PixelRect& v = *gradedView_;
  if (clip_ && (clip_->x > v.x || clip_->y > v.y || clip_->x + clip_->w < v.x + v.w || clip_->y + clip_->h < v.y + v.h))
    return false;
  // The pass maps pixels to the picture by one affine map, so the quad must be a parallelogram.
  const Vec2 skew = corners[0] + corners[2] - corners[1] - corners[3];
  if (std::abs(skew.x) + std::abs(skew.y) > 0.01f) return false;
  const float x0 = static_cast<float>(v.x), y0 = static_cast<float>(v.y);
  const float x1 = x0 + static_cast<float>(v.w), y1 = y0 + static_cast<float>(v.h);
  for (Vec2 p : {Vec2{x0, y0}, Vec2{x1, y0}, Vec2{x1, y1}, Vec2{x0, y1}})
    if (!holds(corners, p)) return false;
  const GpuImage image = textures_->image(*texture, [this] { beforePageReuse(); });
  if (!image.valid() || !image.opaque) return false;
  Backdrop backdrop{image.id, {}};
  for (int i = 0; i < 4; ++i) {
    const Vec2 t = image.map(uv[i]);
    backdrop.corners[i] = {corners[i].x, corners[i].y, t.x, t.y, color};
  }
  backdrop_ = backdrop;
  gradedFresh_ = false;
  clearPending_ = true;  // the world now goes over transparency
  return true;
}

void GpuCanvas::settleGradedView() {
  if (!clearPending_) return;
  clearPending_ = false;
  scissor(nullptr);
  Command k = command(Op::Clear);
  if (!backdrop_) {
    k.color[0] = pendingClear_.r;
    k.color[1] = pendingClear_.g;
    k.color[2] = pendingClear_.b;
    k.color[3] = 1;
  }
  frame_.commands.push_back(k);
  applyClip();
}

std::uint32_t GpuCanvas::addBackdropQuad() {
  const auto base = static_cast<std::uint32_t>(frame_.vertices.size());
  const auto first = static_cast<std::uint32_t>(frame_.indices.size());
  frame_.vertices.insert(frame_.vertices.end(), std::begin(backdrop_->corners), std::end(backdrop_->corners));
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) frame_.indices.push_back(base + i);
  batchVertices_ = frame_.vertices.size();
  batchIndices_ = frame_.indices.size();
  return first;
}

void GpuCanvas::beforePageReuse() {
  flush();
  putBackdropUnder();
  sendEarly();
}

void GpuCanvas::beforeUpload() {
  if (frameOpen_) sendEarly();
  else lastUsable_ = false;
}

void GpuCanvas::putBackdropUnder() {
  if (!backdrop_) return;
  settleGradedView();
  // Drawn under: it fills what coverage the world leaves, the same sum the grade would make.
  scissor(nullptr);
  Command c = command(Op::Under);
  c.texture = backdrop_->page;
  c.first = addBackdropQuad();
  c.count = 6;
  frame_.commands.push_back(c);
  backdrop_.reset();
  ++drawCalls_;
  triangles_ += 2;
  applyClip();
}

void GpuCanvas::finishGradedView(const PostProcessing& post) {
  if (!ok_ || !gradedView_) return;
  flush();
  settleGradedView();
  if (frame_.viewOpen) {
    frame_.viewOpen = false;
    frame_.hasView = true;
    frame_.viewCommands.end = frame_.commands.size();
    frame_.viewIndices.end = frame_.indices.size();
    frame_.viewVertices.end = frame_.vertices.size();
  }
  const PixelRect view = *gradedView_;
  gradedView_.reset();
  gradedFresh_ = false;
  target(frameBuffer_, 0, 0, width_, height_);
  scissor(&view);

  Command c = command(Op::Post);
  c.view = view;
  c.cpu = gradeOnCpu_ && view.x >= 0 && view.y >= 0 && view.x + view.w <= width_ && view.y + view.h <= height_;
  const float brightness = std::clamp(post.brightness, -1.0f, 1.0f), contrast = std::max(post.contrast, 0.0f);
  const float scale = (brightness >= 0 ? 1 : 1 + brightness) * contrast, lift = std::max(brightness, 0.0f);
  c.gain[0] = post.tint.r * scale;
  c.gain[1] = post.tint.g * scale;
  c.gain[2] = post.tint.b * scale;
  c.offset = (lift - 0.5f) * contrast + 0.5f;
  c.saturation = std::max(post.saturation, 0.0f);
  c.vignette[0] = post.vignetteColor.r;
  c.vignette[1] = post.vignetteColor.g;
  c.vignette[2] = post.vignetteColor.b;
  c.vignette[3] = std::clamp(post.vignetteIntensity, 0.0f, 1.0f) * std::clamp(post.vignetteColor.a, 0.0f, 1.0f);
  c.edgeStart = 1 - std::clamp(post.vignetteSmoothness, 0.01f, 1.0f);
  if (backdrop_) {
    const Color32 tint = backdrop_->corners[0].color;
    c.backdrop = true;
    c.tinted = tint.r != 255 || tint.g != 255 || tint.b != 255;
    c.texture = backdrop_->page;
    c.first = addBackdropQuad();
    c.count = 6;
    backdrop_.reset();
  }
  frame_.commands.push_back(c);
  ++drawCalls_;

  batchWrite_ = Write::Blend;
  batchTexture_ = 0;
  applyClip();
}

// ---- sending ----------------------------------------------------------------------------------

void GpuCanvas::end() {
  if (!ok_) return;
  flush();
  if (sentCommands_ == frame_.commands.size()) return;
  const bool comparable = keepUnchanged_ && frameOpen_ && sentCommands_ == 0 && !frameBroken_ && lastUsable_;
  if (comparable && frame_ == last_) {
    // The framebuffer already holds these pixels.
    sentCommands_ = frame_.commands.size();
    sentVertices_ = batchVertices_;
    sentIndices_ = batchIndices_;
    ++framesKept_;
    return;
  }
  if (comparable && frame_.sameView(last_)) {
    // The view's picture holds this world already: the grade and what follows it are drawn on it.
    ++viewsKept_;
    send(frame_.viewCommands.begin, frame_.viewCommands.end);
    return;
  }
  send();
}

void GpuCanvas::sendEarly() {
  frameBroken_ = true;
  send();
}

void GpuCanvas::send(std::size_t skipFrom, std::size_t skipTo) {
  if (sentCommands_ == frame_.commands.size()) return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  if (batchVertices_ > sentVertices_)
    upload(GL_ARRAY_BUFFER, frame_.vertices.data() + sentVertices_,
           (batchVertices_ - sentVertices_) * sizeof(GpuVertex));
  if (batchIndices_ > sentIndices_) {
    // The frame counts vertices from its start, a buffer from what it holds.
    sendIndices_.assign(frame_.indices.begin() + static_cast<std::ptrdiff_t>(sentIndices_),
                        frame_.indices.begin() + static_cast<std::ptrdiff_t>(batchIndices_));
    const auto shift = static_cast<std::uint32_t>(sentVertices_);
    for (std::uint32_t& i : sendIndices_) i -= shift;
    upload(GL_ELEMENT_ARRAY_BUFFER, sendIndices_.data(), sendIndices_.size() * sizeof(std::uint32_t));
  }
  for (std::size_t i = sentCommands_; i < frame_.commands.size(); ++i)
    if (i < skipFrom || i >= skipTo) run(frame_.commands[i], skipTo > skipFrom);
  sentCommands_ = frame_.commands.size();
  sentVertices_ = batchVertices_;
  sentIndices_ = batchIndices_;
}

void GpuCanvas::run(const Command& c, bool viewKept) {
  if (c.buffer == postBuffer_) gradedBy_.reset();  // the view's picture changes under what was graded
  glBindFramebuffer(GL_FRAMEBUFFER, c.buffer);
  if (c.scissored) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(c.sx, c.sy, c.sw, c.sh);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  // Where the command's indices are in the buffer just sent.
  const auto* indices =
      c.count ? reinterpret_cast<const void*>((c.first - sentIndices_) * sizeof(std::uint32_t)) : nullptr;
  switch (c.op) {
    case Op::Clear:
      glClearColor(c.color[0], c.color[1], c.color[2], c.color[3]);
      glClear(GL_COLOR_BUFFER_BIT);
      break;
    case Op::Draw:
    case Op::Under: {
      const Programs::Batch& b = c.op == Op::Draw && c.write == Write::CutOut ? programs_->cutOut : programs_->plain;
      glUseProgram(b.id);
      glUniform2f(b.screen, static_cast<float>(c.w), static_cast<float>(c.h));
      glUniform2f(b.origin, static_cast<float>(c.x), static_cast<float>(c.y));
      glViewport(0, 0, c.w, c.h);
      if (c.op == Op::Under) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
      } else if (c.write == Write::Blend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, c.texture);
      glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_INT, indices);
      break;
    }
    case Op::Post:
      if (c.cpu) runPostOnCpu(c, indices, viewKept);
      else runPost(c, indices);
      break;
  }
}

void GpuCanvas::runPost(const Command& c, const void* indices) {
  int steps = c.backdrop ? Programs::kBackdrop : 0;
  if (c.gain[0] != 1 || c.gain[1] != 1 || c.gain[2] != 1 || c.offset != 0) steps |= Programs::kGain;
  if (c.vignette[3] != 0) steps |= Programs::kVignette;
  const PixelRect& view = c.view;
  const int bottom = c.h - (view.y + view.h);  // the view's lowest row in the framebuffer
  auto draw = [&](int programSteps, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0) return;
    const Programs::Post& p = *programs_->postFor(programSteps);
    glUseProgram(p.id);
    glUniform2f(p.corner, static_cast<float>(view.x), static_cast<float>(bottom));
    glUniform2f(p.size, static_cast<float>(view.w), static_cast<float>(view.h));
    glUniform3f(p.gain, c.gain[0], c.gain[1], c.gain[2]);
    glUniform1f(p.offset, c.offset);
    glUniform1f(p.saturation, c.saturation);
    glUniform4f(p.vignetteColor, c.vignette[0], c.vignette[1], c.vignette[2], c.vignette[3]);
    glUniform1f(p.edgeStart, c.edgeStart);
    glScissor(view.x + x, bottom + y, w, h);
    if (!c.backdrop) {
      glViewport(0, 0, c.w, c.h);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      return;
    }
    // The backdrop's quad in the coordinates it had in the view's picture, so it samples as it
    // would have there.
    glUniform2f(p.screen, static_cast<float>(view.w), static_cast<float>(view.h));
    glUniform2f(p.origin, static_cast<float>(view.x), static_cast<float>(view.y));
    glUniform1i(p.tinted, c.tinted);
    glViewport(view.x, bottom, view.w, view.h);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.count), GL_UNSIGNED_INT, indices);
  };
  glDisable(GL_BLEND);
  glEnable(GL_SCISSOR_TEST);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, c.backdrop ? c.texture : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, postTexture_);
  // Inside edgeStart of the centre the vignette mixes in none of its colour, so there the pass
  // leaves it out: the largest rectangle in that circle, a few pixels in from its edge, where the
  // mix is exactly the graded colour.
  const int inX = static_cast<int>(std::floor(view.w * (1 - c.edgeStart) * 0.5f)) + 3;
  const int inY = static_cast<int>(std::floor(view.h * (1 - c.edgeStart) * 0.5f)) + 3;
  const int inW = view.w - 2 * inX, inH = view.h - 2 * inY;
  if (!(steps & Programs::kVignette) || inW < 64 || inH < 64) {
    draw(steps, 0, 0, view.w, view.h);
    return;
  }
  draw(steps, 0, 0, view.w, inY);                          // below
  draw(steps, 0, inY + inH, view.w, view.h - inY - inH);   // above
  draw(steps, 0, inY, inX, inH);                           // left
  draw(steps, inX + inW, inY, view.w - inX - inW, inH);    // right
  draw(steps & ~Programs::kVignette, inX, inY, inW, inH);  // the centre
}

void GpuCanvas::runPostOnCpu(const Command& c, const void* indices, bool viewKept) {
  const PixelRect& view = c.view;
  const std::size_t bytes = static_cast<std::size_t>(view.w) * static_cast<std::size_t>(view.h) * 4;
  // Over a world that is the last frame's, graded the same way over the same backdrop, the graded
  // pixels are those kept. (The backdrop's quad comes after the view's world, so it is checked here.)
  const BackdropPicture under = c.backdrop ? backdropOf(c) : BackdropPicture{};
  if (!(viewKept && gradedBy_ && *gradedBy_ == c && gradedOver_ == under && graded_.size() == bytes)) {
    if (c.backdrop && !backdropPixels(under, indices)) {
      runPost(c, indices);
      return;
    }
    graded_.resize(bytes);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, postBuffer_);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // In the order the picture keeps them: read as they are, with no conversion.
    glReadPixels(0, 0, view.w, view.h, GL_BGRA, GL_UNSIGNED_BYTE, graded_.data());
    GradeSteps steps;
    std::copy(std::begin(c.gain), std::end(c.gain), steps.gain);
    steps.offset = c.offset;
    steps.saturation = c.saturation;
    std::copy(std::begin(c.vignette), std::end(c.vignette), steps.vignette);
    steps.edgeStart = c.edgeStart;
    cpuGrade_->run(graded_.data(), view.w, view.h, steps, c.backdrop ? backdropPixels_.data() : nullptr);
    gradedBy_ = c;
    gradedOver_ = under;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, c.buffer);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, frameTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexSubImage2D(GL_TEXTURE_2D, 0, view.x, c.h - (view.y + view.h), view.w, view.h, GL_BGRA, GL_UNSIGNED_BYTE,
                  graded_.data());
}

GpuCanvas::BackdropPicture GpuCanvas::backdropOf(const Command& c) const {
  BackdropPicture b;
  b.written = textures_->lastWriteTo(c.texture);
  b.page = c.texture;
  b.view = c.view;
  const std::uint32_t base = frame_.indices[c.first];  // the quad's corners follow one another
  std::copy_n(frame_.vertices.begin() + base, 4, b.corners);
  return b;
}

bool GpuCanvas::backdropPixels(const BackdropPicture& want, const void* indices) {
  if (want == backdropDrawn_ && !backdropPixels_.empty()) return true;
  const PixelRect& view = want.view;
  if (backdropDrawn_.view.w != view.w || backdropDrawn_.view.h != view.h || !backdropBuffer_) {
    backdropPixels_.clear();
    backdropDrawn_ = {};
    if (!makeTarget(view.w, view.h, backdropBuffer_, backdropTexture_)) return false;
  }
  // Drawn as the quad would have been into the view's picture, so each pixel has the texel it would.
  glBindFramebuffer(GL_FRAMEBUFFER, backdropBuffer_);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  const Programs::Batch& b = programs_->plain;
  glUseProgram(b.id);
  glUniform2f(b.screen, static_cast<float>(view.w), static_cast<float>(view.h));
  glUniform2f(b.origin, static_cast<float>(view.x), static_cast<float>(view.y));
  glViewport(0, 0, view.w, view.h);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, want.page);
  glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, indices);
  backdropPixels_.resize(static_cast<std::size_t>(view.w) * static_cast<std::size_t>(view.h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, backdropBuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, view.w, view.h, GL_BGRA, GL_UNSIGNED_BYTE, backdropPixels_.data());
  backdropDrawn_ = want;
  return true;
}

std::vector<Color32> GpuCanvas::readPixels() {
  std::vector<Color32> pixels(static_cast<std::size_t>(width_) * height_);
  if (!ok_) return pixels;
  end();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // Rows come bottom first; pictures keep row 0 at the top.
  for (int y = 0; y < height_ / 2; ++y)
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width_,
                     pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * width_,
                     pixels.begin() + static_cast<std::ptrdiff_t>(height_ - 1 - y) * width_);
  return pixels;
}

void GpuCanvas::copyToWindow() {
  if (!ok_) return;
  end();
  glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, frameBuffer_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer_);
}

void GpuCanvas::finish() {
  end();
  glFinish();
}

}  // namespace pz
