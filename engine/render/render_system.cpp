/*
 * Owns the window, the GPU context and the canvas, and puts each frame of the game on screen
 * through them. Opening falls back from an OpenGL window to offscreen drawing and can still end
 * with canvas_ null, so draw, renderFrame, finishDrawing and saveScreenshot test it before use. A
 * due frame paints the world through the main camera and then the overlays, all onto the canvas;
 * requested screenshots are read from it before it is presented. The same object advances
 * animators and particle emitters, handles window events and keeps the sprites the engine's
 * content asks for by name.
 */
#include "engine/render/render_system.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/names.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/gpu_canvas.h"
#include "engine/render/gpu_context.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/pictures.h"
#include "engine/render/post_processing.h"
#include "engine/render/world_painter.h"

namespace pz {

namespace {

constexpr float kSpritePixelsPerUnit = 32;
constexpr int kSoftSquareSize = 16;

// Builds a white square whose softness is in alpha alone, so a tint colours it without darkening
// its edges.
std::shared_ptr<Sprite> makeSoftSquare() {
  std::vector<Color32> pixels;
  pixels.reserve(kSoftSquareSize * kSoftSquareSize);
  for (int y = 0; y < kSoftSquareSize; ++y) {
    for (int x = 0; x < kSoftSquareSize; ++x) {
      // Full in the middle, fading over the outer quarter on each side.
      const float edge = std::min({x + 0.5f, y + 0.5f, kSoftSquareSize - x - 0.5f, kSoftSquareSize - y - 0.5f});
      // Distance to the nearest edge over 4 pixels (16 × 0.25), then squared below. The outermost
      // pixel has edge 0.5, so a = 0.125 and alpha 4; the fourth has 3.5, so 0.875 and 195; from
      // the fifth on, 4.5 / 4 clamps to 1 and alpha is 255.
      const float a = std::clamp(edge / (kSoftSquareSize * 0.25f), 0.0f, 1.0f);
      pixels.push_back({255, 255, 255, static_cast<std::uint8_t>(std::lround(a * a * 255))});
    }
  }
  // Pixels per unit equal to the side makes the sprite exactly one world unit wide, so scaling it
  // by a size gives that size in world units.
  auto sprite = spriteFromPixels(kSoftSquareSize, kSoftSquareSize, std::move(pixels), kSoftSquareSize);
  // spriteFromPixels sets point filtering, which would show the fade as steps when the square is
  // enlarged.
  sprite->texture()->filter = FilterMode::Bilinear;
  sprite->texture()->name = sprite->name = "soft square";
  return sprite;
}

}  // namespace

// The sprite loader captures this, so the object must stay at one address while the loader is
// installed; the destructor takes it out again.
RenderSystem::RenderSystem(Engine& engine, RenderOptions options)
    : engine_(engine), options_(std::move(options)), text_(engine.log()) {
  softSquare_ = makeSoftSquare();
  if (engine.headless()) openOffscreen();
  else openWindow();
  engine.content().spriteLoader = [this](const std::string& name) { return loadSprite(name); };
}

RenderSystem::~RenderSystem() {
  engine_.content().spriteLoader = nullptr;
  closeRenderer();
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Tries an OpenGL window, then a plain window fed from an offscreen context, then no window at
// all. If even the offscreen context fails, the window stays open but canvas_ is null and nothing
// is drawn in it.
void RenderSystem::openWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    engine_.log().error(std::string("cannot open a window: ") + SDL_GetError() + "; drawing offscreen");
    openOffscreen();
    return;
  }
  videoReady_ = true;
  auto create = [&](Uint32 flags) {
    return SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                            options_.height, SDL_WINDOW_RESIZABLE | flags);
  };
  std::string why;
  window_ = create(SDL_WINDOW_OPENGL);
  if (window_) gpu_ = GpuContext::forWindow(window_, options_.vsync, why);
  SDL_DisplayMode mode;
  if (window_ && SDL_GetWindowDisplayMode(window_, &mode) == 0) pacer_ = FramePacer(mode.refresh_rate);
  if (!gpu_) {
    // A video driver without OpenGL (SDL's dummy one, say) still shows what the offscreen context
    // draws, copied into the window's own surface.
    if (window_) SDL_DestroyWindow(window_);
    // The window is made anew without the OpenGL flag because present() then writes to its SDL
    // surface, and SDL does not mix that with OpenGL on one window.
    window_ = create(0);
    if (!window_) {
      engine_.log().error(std::string("cannot open a window: ") + SDL_GetError() + "; drawing offscreen");
      openOffscreen();
      return;
    }
    gpu_ = GpuContext::offscreen(why);
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  if (!gpu_) {
    engine_.log().error("cannot draw in the window: " + why);
    return;
  }
  startCanvas();
  // A canvas that failed has also reset gpu_, so this test guards the use of gpu_ in the message.
  if (canvas_)
    engine_.log().info("window open, drawing with OpenGL on " + gpuName_ +
                       (gpu_->onWindow() ? "" : " offscreen, copied to the window"));
}

void RenderSystem::openOffscreen() {
  std::string why;
  gpu_ = GpuContext::offscreen(why);
  if (!gpu_) {
    engine_.log().error("cannot draw offscreen: " + why);
    return;
  }
  startCanvas();
}

// Needs gpu_ set. The context and canvas are kept or dropped together: when the canvas is not ok,
// all three members go back to empty.
void RenderSystem::startCanvas() {
  gpuName_ = gpu_->rendererName();
  canvas_ = std::make_unique<GpuCanvas>(engine_.log());
  if (!canvas_->ok()) {
    canvas_.reset();
    gpu_.reset();
    gpuName_.clear();
  }
}

void RenderSystem::closeRenderer() {
  text_.clearTextures();
  // GL objects can only be deleted in their own context, so it is made current before the canvas
  // goes; the context follows, and the window it may draw to goes last.
  if (gpu_) gpu_->makeCurrent();
  canvas_.reset();  // uploaded copies of textures still alive now know their cache has gone
  gpu_.reset();
  gpuName_.clear();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void RenderSystem::shutdown(Engine&) {}

// ---- window ------------------------------------------------------------------------------------

Vec2 RenderSystem::windowSize() const {
  // With a context on the window this is the drawable size in pixels, which on a high-density
  // display can exceed the size SDL_GetWindowSize reports. Without a window, or when a side comes
  // back as 0, the size in options_ stands in, so the canvas is not begun with an empty size.
  int w = 0, h = 0;
  if (window_ && gpu_ && gpu_->onWindow()) SDL_GL_GetDrawableSize(window_, &w, &h);
  else if (window_) SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) return {static_cast<float>(w), static_cast<float>(h)};
  return {static_cast<float>(options_.width), static_cast<float>(options_.height)};
}

void RenderSystem::setWindowSize(int width, int height) {
  // Stored even without a window, since windowSize() then reads options_; this is how an offscreen
  // run changes its size.
  options_.width = std::max(width, 1);
  options_.height = std::max(height, 1);
  if (window_) SDL_SetWindowSize(window_, options_.width, options_.height);
}

void RenderSystem::toggleFullscreen() {
  if (!window_) return;
  const bool on = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine_.log().error(std::string("cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  // Changed only once SDL has agreed, so after a failure the next toggle tries the same change
  // again.
  fullscreen_ = on;
}

void RenderSystem::handleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: engine_.quit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine_.quit();
      break;
    case SDL_KEYDOWN:
      // Key repeats are skipped, or holding F11 would flip the mode over and over.
      if (event.key.keysym.sym == SDLK_F11 && !event.key.repeat) toggleFullscreen();
      break;
    default: break;
  }
}

void RenderSystem::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleWindowEvent(event);
}

void RenderSystem::endFrame(Engine&) {
  // With pumpClaimed_ set the SDL queue is left alone here, and quit, close and F11 take effect
  // only if another caller passes the events to handleWindowEvent.
  if (window_ && !pumpClaimed_) pumpEvents();
}

// ---- overlays ----------------------------------------------------------------------------------

void RenderSystem::addOverlay(OverlayDrawer* drawer) {
  // Null and repeated drawers are ignored. The list holds plain pointers and owns nothing, so a
  // drawer must be removed before it is destroyed.
  if (drawer && std::find(overlays_.begin(), overlays_.end(), drawer) == overlays_.end()) overlays_.push_back(drawer);
}

void RenderSystem::removeOverlay(OverlayDrawer* drawer) { std::erase(overlays_, drawer); }

// ---- pictures ----------------------------------------------------------------------------------

std::shared_ptr<Sprite> RenderSystem::loadSprite(const std::string& name) {
  // A hit may be a null sprite: an earlier failure, returned without trying the file again.
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
  // Checked before the name becomes part of a path, so a name that is not plain never reaches the
  // file system.
  if (!isPlainName(name)) {
    engine_.log().error("no sprite: " + notPlainName(name));
  } else if (auto texture = pz::loadPicture(engine_.dataPath() / "sprites" / (name + ".png"), engine_.log())) {
    texture->name = name;
    texture->filter = FilterMode::Point;
    sprite = spriteFromTexture(std::move(texture), kSpritePixelsPerUnit);
    sprite->name = name;
  }
  sprites_[name] = sprite;  // a failure is remembered too, so it is reported once
  return sprite;
}

std::shared_ptr<Texture> RenderSystem::loadPicture(const std::filesystem::path& file) {
  return pz::loadPicture(file, engine_.log());
}

// ---- frames ------------------------------------------------------------------------------------

void RenderSystem::animate(Engine& engine) {
  const float dt = engine.clock().deltaTime;
  auto live = [](const Component& c) {
    return c.enabled() && c.gameObject().activeInHierarchy() && !c.gameObject().pendingRemoval();
  };
  engine.scene().forEachOfKind<Animator>([&](Animator& a) {
    if (live(a)) a.advance(dt);
  });
  engine.scene().forEachOfKind<ParticleEmitter>([&](ParticleEmitter& e) {
    if (live(e)) e.simulate(dt, engine.random());
  });
}

void RenderSystem::draw(Engine& engine) {
  if (!engine.drawDue()) return;
  if (!canvas_) {
    // Taking the requests empties the queue even though none can be met, so each is reported once.
    for (const auto& file : engine.takeScreenshotRequests())
      engine.log().error("cannot take screenshot " + file.string() + ": nothing to draw with");
    return;
  }
  renderFrame();
  for (const auto& file : engine.takeScreenshotRequests()) saveScreenshot(file);
  if (window_) {
    present();
    if (options_.vsync) pacer_.afterPresent();
  } else {
    // Headless, nothing waits for the GPU later in the frame: wait here, so the frame's drawing
    // phase holds the drawing and does not leak into the phases after it.
    canvas_->finish();
  }
}

void RenderSystem::present() {
  if (gpu_->onWindow()) {
    canvas_->copyToWindow();
    gpu_->swap();
    return;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  const std::vector<Color32> pixels = canvas_->readPixels();
  // Window and canvas sizes can differ, so only the shared area is copied. The source stride stays
  // the full canvas row: with a canvas 800 wide and a surface 640 wide, 640 pixels are copied from
  // each row of 3200 bytes.
  const int w = std::min(surface->w, canvas_->width()), h = std::min(surface->h, canvas_->height());
  SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, pixels.data(), canvas_->width() * 4, surface->format->format,
                    surface->pixels, surface->pitch);
  SDL_UpdateWindowSurface(window_);
}

void RenderSystem::renderFrame() {
  if (!canvas_) return;
  gpu_->makeCurrent();
  const Vec2 size = windowSize();
  canvas_->begin(static_cast<int>(size.x), static_cast<int>(size.y));
  if (Camera* camera = Camera::main(engine_.scene())) drawWorld(*camera);
  else canvas_->fill(Color::black());
  drawOverlays();
  canvas_->setClip(std::nullopt);
  canvas_->end();
  ++framesDrawn_;
}

void RenderSystem::finishDrawing() {
  if (canvas_) canvas_->finish();
}

void RenderSystem::drawWorld(Camera& camera) {
  // The clip is the view rounded to whole pixels, while the painter gets the unrounded view.
  const Rect view = Camera::viewportFor(windowSize(), camera.aspect);
  const PixelRect clip{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                       static_cast<int>(std::lround(view.w)), static_cast<int>(std::lround(view.h))};
  // The bars only where the view leaves room for them: each full-frame fill costs the rasteriser.
  if (clip.x > 0 || clip.y > 0 || clip.w < canvas_->width() || clip.h < canvas_->height())
    canvas_->fill(camera.barColor);
  // Tested after the bars are filled, so a view with no area still leaves a painted frame.
  if (clip.w <= 0 || clip.h <= 0) return;
  auto* post = camera.gameObject().getComponent<PostProcessing>();
  const bool graded = post && post->enabled();
  // Begun before the background fill so that the background is graded with the scene, while the
  // bars, already filled, are not.
  if (graded) canvas_->beginGradedView(clip);
  canvas_->fill(camera.backgroundColor, &clip);
  canvas_->setClip(clip);
  WorldPainter(*this, camera, view).drawScene(engine_.scene());
  canvas_->setClip(std::nullopt);
  if (graded) canvas_->finishGradedView(*post);
}

void RenderSystem::drawOverlays() {
  if (overlays_.empty()) return;
  // A sorted copy: overlays_ keeps its order of adding, which the stable sort uses for equal
  // overlayOrder values, and a drawer that adds or removes overlays does not disturb this loop.
  std::vector<OverlayDrawer*> ordered = overlays_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](OverlayDrawer* a, OverlayDrawer* b) { return a->overlayOrder() < b->overlayOrder(); });
  for (OverlayDrawer* drawer : ordered) {
    Draw2D draw(*this);
    drawer->drawOverlay(draw);
    // Clears any clip the drawer left set, which would otherwise cut off the next one.
    canvas_->setClip(std::nullopt);
  }
}

// Saves what the canvas holds now and renders nothing itself, so a frame must have been drawn
// first. Returns false, with an error logged, when there is no canvas or the file cannot be
// written.
bool RenderSystem::saveScreenshot(const std::filesystem::path& file) {
  if (!canvas_) {
    engine_.log().error("cannot take screenshot " + file.string() + ": nothing to draw with");
    return false;
  }
  gpu_->makeCurrent();
  Texture shot(canvas_->width(), canvas_->height(), canvas_->readPixels());
  if (!savePicture(shot, file, engine_.log())) return false;
  engine_.log().info("screenshot " + file.string());
  return true;
}

}  // namespace pz
