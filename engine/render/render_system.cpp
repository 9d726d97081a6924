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
#include "engine/render/particle_emitter.h"
#include "engine/render/pictures.h"
#include "engine/render/post_processing.h"
#include "engine/render/world_painter.h"

namespace pz {

/// Alive while the current renderer is; uploaded textures check it before destroying themselves,
/// since SDL frees every texture of a renderer along with it.
struct RenderSystem::GpuLife {};

namespace {

constexpr float kSpritePixelsPerUnit = 32;
constexpr int kSoftSquareSize = 16;

/// What Texture::gpuCache holds: the uploaded copy and the pixel version it shows.
struct GpuTexture {
  SDL_Texture* texture = nullptr;
  std::uint32_t version = 0;
  FilterMode filter = FilterMode::Point;
  const void* owner = nullptr;
  std::weak_ptr<void> life;
  GpuTexture() = default;
  GpuTexture(const GpuTexture&) = delete;
  GpuTexture& operator=(const GpuTexture&) = delete;
  ~GpuTexture() {
    if (texture && !life.expired()) SDL_DestroyTexture(texture);
  }
};

std::shared_ptr<Sprite> makeSoftSquare() {
  std::vector<Color32> pixels;
  pixels.reserve(kSoftSquareSize * kSoftSquareSize);
  for (int y = 0; y < kSoftSquareSize; ++y) {
    for (int x = 0; x < kSoftSquareSize; ++x) {
      // Full in the middle, fading over the outer quarter on each side.
      const float edge = std::min({x + 0.5f, y + 0.5f, kSoftSquareSize - x - 0.5f, kSoftSquareSize - y - 0.5f});
      const float a = std::clamp(edge / (kSoftSquareSize * 0.25f), 0.0f, 1.0f);
      pixels.push_back({255, 255, 255, static_cast<std::uint8_t>(std::lround(a * a * 255))});
    }
  }
  auto sprite = spriteFromPixels(kSoftSquareSize, kSoftSquareSize, std::move(pixels), kSoftSquareSize);
  sprite->texture()->filter = FilterMode::Bilinear;
  sprite->texture()->name = sprite->name = "soft square";
  return sprite;
}

}  // namespace

RenderSystem::RenderSystem(Engine& engine, RenderOptions options)
    : engine_(engine), options_(std::move(options)), text_(engine.log()) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  softSquare_ = makeSoftSquare();
  whitePixel_ = spriteFromPixels(1, 1, {{255, 255, 255, 255}}, 1);
  if (engine.headless()) openOffscreen(options_.width, options_.height);
  else openWindow();
  engine.content().spriteLoader = [this](const std::string& name) { return loadSprite(name); };
}

RenderSystem::~RenderSystem() {
  engine_.content().spriteLoader = nullptr;
  closeRenderer();
  if (videoReady_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void RenderSystem::openWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    engine_.log().error(std::string("cannot open a window: ") + SDL_GetError() + "; drawing offscreen");
    openOffscreen(options_.width, options_.height);
    return;
  }
  videoReady_ = true;
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options_.width,
                             options_.height, SDL_WINDOW_RESIZABLE);
  if (!window_) {
    engine_.log().error(std::string("cannot open a window: ") + SDL_GetError() + "; drawing offscreen");
    openOffscreen(options_.width, options_.height);
    return;
  }
  const Uint32 vsync = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vsync);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    engine_.log().error(std::string("cannot draw in the window: ") + SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    openOffscreen(options_.width, options_.height);
    return;
  }
  SDL_SetWindowMinimumSize(window_, 320, 180);
  gpuLife_ = std::make_shared<GpuLife>();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer_, &info);
  engine_.log().info(std::string("window open, drawing with ") + (info.name ? info.name : "?"));
}

void RenderSystem::openOffscreen(int width, int height) {
  offscreen_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_ARGB8888);
  renderer_ = offscreen_ ? SDL_CreateSoftwareRenderer(offscreen_) : nullptr;
  if (!renderer_) {
    engine_.log().error(std::string("cannot draw offscreen: ") + SDL_GetError());
    if (offscreen_) SDL_FreeSurface(offscreen_);
    offscreen_ = nullptr;
    return;
  }
  gpuLife_ = std::make_shared<GpuLife>();
}

void RenderSystem::closeRenderer() {
  text_.clearTextures();
  gpuLife_.reset();  // uploaded textures now know not to free themselves
  if (renderer_) SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  if (offscreen_) SDL_FreeSurface(offscreen_);
  offscreen_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
}

void RenderSystem::shutdown(Engine&) {}

// ---- window ------------------------------------------------------------------------------------

Vec2 RenderSystem::windowSize() const {
  int w = 0, h = 0;
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0)
    return {static_cast<float>(w), static_cast<float>(h)};
  return {static_cast<float>(options_.width), static_cast<float>(options_.height)};
}

void RenderSystem::setWindowSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  options_.width = width;
  options_.height = height;
  if (window_) {
    SDL_SetWindowSize(window_, width, height);
    return;
  }
  if (offscreen_ || !renderer_) {
    closeRenderer();
    openOffscreen(width, height);
  }
}

void RenderSystem::toggleFullscreen() {
  if (!window_) return;
  const bool on = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine_.log().error(std::string("cannot change fullscreen: ") + SDL_GetError());
    return;
  }
  fullscreen_ = on;
}

void RenderSystem::handleWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: engine_.quit(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) engine_.quit();
      break;
    case SDL_KEYDOWN:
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
  if (window_ && !pumpClaimed_) pumpEvents();
}

// ---- overlays ----------------------------------------------------------------------------------

void RenderSystem::addOverlay(OverlayDrawer* drawer) {
  if (drawer && std::find(overlays_.begin(), overlays_.end(), drawer) == overlays_.end()) overlays_.push_back(drawer);
}

void RenderSystem::removeOverlay(OverlayDrawer* drawer) { std::erase(overlays_, drawer); }

// ---- pictures ----------------------------------------------------------------------------------

std::shared_ptr<Sprite> RenderSystem::loadSprite(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  std::shared_ptr<Sprite> sprite;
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

SDL_Texture* RenderSystem::gpuTexture(Texture& texture) {
  if (!renderer_ || texture.width() <= 0 || texture.height() <= 0) return nullptr;
  auto* cached = static_cast<GpuTexture*>(texture.gpuCache.get());
  bool ours = cached && cached->owner == gpuLife_.get() && !cached->life.expired();
  if (ours && !cached->texture) {
    if (cached->version == texture.version()) return nullptr;  // failed before: tried again once it changes
    ours = false;
  }
  if (!ours) {
    auto fresh = std::make_shared<GpuTexture>();
    fresh->owner = gpuLife_.get();
    fresh->life = gpuLife_;
    fresh->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                       texture.height());
    if (!fresh->texture) {
      // Too big for the renderer, say: reported once, and the picture is simply not drawn.
      engine_.log().error("cannot upload picture " + texture.name + " (" + std::to_string(texture.width()) + " x " +
                          std::to_string(texture.height()) + "): " + SDL_GetError());
      fresh->version = texture.version();
      texture.gpuCache = std::move(fresh);
      return nullptr;
    }
    SDL_SetTextureBlendMode(fresh->texture, SDL_BLENDMODE_BLEND);
    fresh->filter = texture.filter;
    SDL_SetTextureScaleMode(fresh->texture,
                            texture.filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    cached = fresh.get();
    texture.gpuCache = std::move(fresh);
  }
  if (cached->version != texture.version()) {
    SDL_UpdateTexture(cached->texture, nullptr, texture.pixels().data(), texture.width() * 4);
    cached->version = texture.version();
  }
  if (cached->filter != texture.filter) {
    SDL_SetTextureScaleMode(cached->texture,
                            texture.filter == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    cached->filter = texture.filter;
  }
  return cached->texture;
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
  if (engine.headless() && !engine.screenshotDue()) return;
  if (!renderer_) {
    for (const auto& file : engine.takeScreenshotRequests())
      engine.log().error("cannot take screenshot " + file.string() + ": nothing to draw with");
    return;
  }
  renderFrame();
  for (const auto& file : engine.takeScreenshotRequests()) saveScreenshot(file);
  if (window_) SDL_RenderPresent(renderer_);
}

void RenderSystem::renderFrame() {
  if (!renderer_) return;
  SDL_RenderSetClipRect(renderer_, nullptr);
  Camera* camera = Camera::main(engine_.scene());
  const Color32 bars = Color32::fromColor(camera ? camera->barColor : Color::black());
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
  SDL_RenderClear(renderer_);
  if (camera) drawWorld(*camera);
  drawOverlays();
  SDL_RenderSetClipRect(renderer_, nullptr);
  ++framesDrawn_;
}

void RenderSystem::drawWorld(Camera& camera) {
  const Rect view = Camera::viewportFor(windowSize(), camera.aspect);
  if (view.w <= 0 || view.h <= 0) return;
  const SDL_Rect clip{static_cast<int>(std::lround(view.x)), static_cast<int>(std::lround(view.y)),
                      static_cast<int>(std::lround(view.w)), static_cast<int>(std::lround(view.h))};
  SDL_RenderSetClipRect(renderer_, &clip);
  const Color32 bg = Color32::fromColor(camera.backgroundColor);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
  SDL_RenderFillRect(renderer_, &clip);

  WorldPainter(*this, camera, view).drawScene(engine_.scene());
  if (auto* post = camera.gameObject().getComponent<PostProcessing>(); post && post->enabled())
    postEffects_.apply(*this, *post, view);
  SDL_RenderSetClipRect(renderer_, nullptr);
}

void RenderSystem::drawOverlays() {
  if (overlays_.empty()) return;
  std::vector<OverlayDrawer*> ordered = overlays_;
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](OverlayDrawer* a, OverlayDrawer* b) { return a->overlayOrder() < b->overlayOrder(); });
  for (OverlayDrawer* drawer : ordered) {
    Draw2D draw(*this);
    drawer->drawOverlay(draw);
    SDL_RenderSetClipRect(renderer_, nullptr);
  }
}

bool RenderSystem::saveScreenshot(const std::filesystem::path& file) {
  if (!renderer_) {
    engine_.log().error("cannot take screenshot " + file.string() + ": nothing to draw with");
    return false;
  }
  const Vec2 size = windowSize();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  std::vector<Color32> pixels(static_cast<std::size_t>(w) * h);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0) {
    engine_.log().error("cannot take screenshot " + file.string() + ": " + SDL_GetError());
    return false;
  }
  Texture shot(w, h, std::move(pixels));
  if (!savePicture(shot, file, engine_.log())) return false;
  engine_.log().info("screenshot " + file.string());
  return true;
}

}  // namespace pz
