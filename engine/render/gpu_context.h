#pragma once
// GpuContext (internal): an OpenGL 3.3 core context to draw with. In a window it is SDL's context on
// that window; headless (or when the window's video driver has no OpenGL) it is an EGL context with
// no surface at all, on Mesa's software rasteriser when there is no GPU, drawing into framebuffers.

#include <memory>
#include <string>

struct SDL_Window;

namespace pz {

class Log;

class GpuContext {
 public:
  virtual ~GpuContext() = default;
  /// A context on the window; null, with a reason in why, when its driver has no OpenGL.
  static std::unique_ptr<GpuContext> forWindow(SDL_Window* window, bool vsync, std::string& why);
  /// A context without a window; null, with a reason in why, when EGL cannot make one.
  static std::unique_ptr<GpuContext> offscreen(std::string& why);

  /// Makes this the calling thread's current context (several engines may live in one process).
  virtual void makeCurrent() = 0;
  /// Shows the default framebuffer in the window; nothing offscreen.
  virtual void swap() {}
  /// True when the default framebuffer is a window's.
  virtual bool onWindow() const { return false; }
  /// The renderer's own name, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string rendererName() const;
};

}  // namespace pz
