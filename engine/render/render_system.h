#pragma once
// RenderSystem: the window, the frame's drawing and the picture services.
//
// Normal runs open a resizable 1280 × 720 window "Plimzot" with vsync (F11 toggles fullscreen);
// where presenting does not wait for the display, FramePacer holds the frames to its rate.
// Headless runs have no window and draw only in frames that owe a screenshot. Either way drawing
// is OpenGL through one batched path (GpuCanvas): in a window on SDL's context, headless (and in a
// window whose video driver has no OpenGL) on an EGL context without a surface, which Mesa's
// software rasteriser serves on a machine with no GPU. Without a display a normal run falls back
// to headless drawing; without any OpenGL nothing is drawn and an error line says so.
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
#include "engine/render/frame_pacer.h"
#include "engine/render/text.h"

struct SDL_Window;
union SDL_Event;

namespace pz {

class Engine;
class Camera;
class GpuCanvas;
class GpuContext;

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
  /// What draws (internal to drawing); null when no OpenGL context could be made.
  GpuCanvas* canvas() const { return canvas_.get(); }
  /// The drawing surface's size in pixels (window or offscreen frame).
  Vec2 windowSize() const;
  /// Resizes the window, or the offscreen frame (headless).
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
  /// A small soft-edged white square (particles without a sprite).
  const std::shared_ptr<Sprite>& softSquare() const { return softSquare_; }

  TextRenderer& text() { return text_; }

  // -- frames --------------------------------------------------------------------------------
  /// Draws the frame now (what draw() does in a frame that draws), without screenshots or present.
  void renderFrame();
  /// Saves what was last drawn as PNG; false, with an error line, on failure.
  bool saveScreenshot(const std::filesystem::path& file);
  /// Frames drawn so far.
  long long framesDrawn() const { return framesDrawn_; }
  /// Waits until the GPU has finished what was drawn, so a measure of drawing holds all of it.
  void finishDrawing();

 private:
  void openWindow();
  void openOffscreen();
  void startCanvas();
  void closeRenderer();
  void drawWorld(Camera& camera);
  void drawOverlays();
  void present();
  void pumpEvents();

  Engine& engine_;
  RenderOptions options_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<GpuContext> gpu_;
  FramePacer pacer_;  // a window with vsync whose present does not wait is held to its display
  std::unique_ptr<GpuCanvas> canvas_;
  std::string gpuName_;
  bool videoReady_ = false;
  bool fullscreen_ = false;
  bool pumpClaimed_ = false;
  long long framesDrawn_ = 0;
  std::vector<OverlayDrawer*> overlays_;
  std::unordered_map<std::string, std::shared_ptr<Sprite>> sprites_;
  std::shared_ptr<Sprite> softSquare_;
  TextRenderer text_;
};

}  // namespace pz
