#pragma once
// RenderSystem: the window, the frame's drawing and the picture services.
//
// Normal runs open a resizable 1280 × 720 window "Plimzot" with vsync (F11 toggles fullscreen).
// Headless runs have no window: drawing goes to an offscreen 1280 × 720 surface through SDL's
// software renderer, and happens only in frames that owe a screenshot. Without a display a normal
// run falls back to the offscreen surface too.
//
// Each drawn frame: the main camera's view (letterboxed) with every sprite, line and particle
// emitter sorted by sortingOrder and then creation order; the camera's PostProcessing; then the
// overlays (widgets) by overlayOrder; then screenshots (PNG) and, with a window, present.
//
// Animators and particle emitters advance in animate() with scaled frame time.
//
// Events: the input system owns SDL_PollEvent. It calls claimEventPump() once and passes every
// event it reads to handleWindowEvent(), which acts on window resizes, the window's close (quits the
// engine), SDL_QUIT and F11. When nobody has claimed the pump (tests without input) this system
// polls events itself at the end of each frame, so the window keeps answering.

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/system.h"
#include "engine/render/draw2d.h"
#include "engine/render/post_effects.h"
#include "engine/render/text.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
union SDL_Event;

namespace pz {

class Engine;
class Camera;

struct RenderOptions {
  int width = 1280;  ///< window or offscreen surface, pixels
  int height = 720;
  bool vsync = true;
  std::string title = "Plimzot";
};

class RenderSystem : public System {
 public:
  /// Opens the window (or the offscreen surface when engine.headless()) and sets
  /// engine.content().spriteLoader. Failure to open anything is an error line, not a crash.
  explicit RenderSystem(Engine& engine, RenderOptions options = {});
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  void animate(Engine& engine) override;
  void draw(Engine& engine) override;
  void endFrame(Engine& engine) override;
  void shutdown(Engine& engine) override;

  // -- window --------------------------------------------------------------------------------
  /// True when a real window is open (false headless and in the offscreen fallback).
  bool hasWindow() const { return window_ != nullptr; }
  SDL_Window* window() const { return window_; }
  SDL_Renderer* renderer() const { return renderer_; }
  /// The drawing surface's size in pixels (window or offscreen surface).
  Vec2 windowSize() const;
  /// Resizes the window, or recreates the offscreen surface at that size (headless).
  void setWindowSize(int width, int height);
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }

  /// The input system calls this once, before its first poll, to take over SDL_PollEvent.
  void claimEventPump() { pumpClaimed_ = true; }
  bool eventPumpClaimed() const { return pumpClaimed_; }
  /// Acts on window events (resize, close), SDL_QUIT (quit) and F11 (fullscreen); ignores others.
  void handleWindowEvent(const SDL_Event& event);

  // -- overlays ------------------------------------------------------------------------------
  /// Registers a screen-space drawer (not owned); it must be removed before it is destroyed.
  void addOverlay(OverlayDrawer* drawer);
  void removeOverlay(OverlayDrawer* drawer);

  // -- pictures ------------------------------------------------------------------------------
  /// The sprite Plimzot_Data/sprites/<name>.png (32 pixels a unit, point filtered, pivot at the
  /// centre), loaded once and shared; null, with an error line, when missing or not a picture.
  std::shared_ptr<Sprite> loadSprite(const std::string& name);
  /// Any picture file as a texture; null, with an error line, when it is not a picture.
  std::shared_ptr<Texture> loadPicture(const std::filesystem::path& file);
  /// The uploaded copy of a texture, made or refreshed when its pixels changed (Texture::version);
  /// null without a renderer. Valid until the next frame.
  SDL_Texture* gpuTexture(Texture& texture);
  /// A small soft-edged white square (particles without a sprite).
  const std::shared_ptr<Sprite>& softSquare() const { return softSquare_; }
  /// A 1 × 1 white sprite.
  const std::shared_ptr<Sprite>& whitePixel() const { return whitePixel_; }

  TextRenderer& text() { return text_; }

  // -- frames --------------------------------------------------------------------------------
  /// Draws the frame now (what draw() does in a frame that draws), without screenshots or present.
  void renderFrame();
  /// Saves what was last drawn as PNG; false, with an error line, on failure.
  bool saveScreenshot(const std::filesystem::path& file);
  /// Frames drawn so far.
  long long framesDrawn() const { return framesDrawn_; }

 private:
  struct GpuLife;
  void openWindow();
  void openOffscreen(int width, int height);
  void closeRenderer();
  void drawWorld(Camera& camera);
  void drawOverlays();
  void pumpEvents();

  Engine& engine_;
  RenderOptions options_;
  SDL_Window* window_ = nullptr;
  SDL_Surface* offscreen_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::shared_ptr<GpuLife> gpuLife_;  // textures uploaded for this renderer die with it
  bool videoReady_ = false;
  bool fullscreen_ = false;
  bool pumpClaimed_ = false;
  long long framesDrawn_ = 0;
  std::vector<OverlayDrawer*> overlays_;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::shared_ptr<Sprite> softSquare_;
  std::shared_ptr<Sprite> whitePixel_;
  PostEffects postEffects_;
  TextRenderer text_;
};

}  // namespace pz
