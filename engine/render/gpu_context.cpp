/*
 * Makes an OpenGL 3.3 core context either on an SDL window or through EGL with no window, and
 * hides the difference behind one interface. Both factories leave the new context current, so GL
 * calls can follow at once, and on failure they return null with the reason in why. The offscreen
 * path first settles on a display, and that choice decides whether a config and a small surface
 * are needed before the context is created.
 */
#include "engine/render/gpu_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include "engine/render/gl.h"

namespace pz {

namespace {

// Owns the SDL context but only borrows the window, which it needs again for each switch and swap.
class WindowContext final : public GpuContext {
 public:
  WindowContext(SDL_Window* window, SDL_GLContext context) : window_(window), context_(context) {}
  ~WindowContext() override { SDL_GL_DeleteContext(context_); }
  void makeCurrent() override {
    // Switching contexts is costly, so it is skipped when this one is already current on the
    // thread.
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
  }
  void swap() override { SDL_GL_SwapWindow(window_); }
  bool onWindow() const override { return true; }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

class EglContext final : public GpuContext {
 public:
  EglContext(EGLDisplay display, EGLContext context, EGLSurface surface)
      : display_(display), context_(context), surface_(surface) {}
  ~EglContext() override {
    // EGL puts off destroying a context that is still current, so it is released first; another
    // engine's current context is left as it is.
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    // The display stays initialised: other engines in this process may still draw on it.
  }
  void makeCurrent() override {
    if (eglGetCurrentContext() != context_) eglMakeCurrent(display_, surface_, surface_, context_);
  }

 private:
  EGLDisplay display_;
  EGLContext context_;
  EGLSurface surface_;
};

// eglGetError also clears the error, so this must run right after the call that failed, before
// another EGL call replaces the code.
std::string eglError(const char* what) {
  char code[16];
  SDL_snprintf(code, sizeof code, "0x%04x", eglGetError());
  return std::string(what) + " (EGL error " + code + ")";
}

constexpr EGLint kCoreContext[] = {
    EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
    EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};

/// Mesa's surfaceless platform needs neither a display server nor a config; the default display
/// with a tiny pbuffer is the fallback for EGL drivers without it.
EGLDisplay openDisplay(bool& surfaceless) {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  // Set before either attempt, so the caller sees true only when the surfaceless display was
  // really initialised.
  surfaceless = false;
  if (getPlatformDisplay) {
    EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) {
      surfaceless = true;
      return d;
    }
  }
  EGLDisplay d = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  if (d != EGL_NO_DISPLAY && eglInitialize(d, nullptr, nullptr)) return d;
  return EGL_NO_DISPLAY;
}

}  // namespace

std::string GpuContext::rendererName() const {
  // glGetString gives null when no context is current, hence the fallback.
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return name ? name : "?";
}

std::unique_ptr<GpuContext> GpuContext::forWindow(SDL_Window* window, bool vsync, std::string& why) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    why = SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  // The swap interval belongs to the current context, so this comes after making it current. A
  // driver without adaptive sync refuses -1 with a nonzero result, and plain vsync (1) is asked
  // for instead.
  if (vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive when it can
  if (!vsync) SDL_GL_SetSwapInterval(0);
  return std::make_unique<WindowContext>(window, context);
}

std::unique_ptr<GpuContext> GpuContext::offscreen(std::string& why) {
  bool surfaceless = false;
  EGLDisplay display = openDisplay(surfaceless);
  if (display == EGL_NO_DISPLAY) {
    why = eglError("no EGL display");
    return nullptr;
  }
  // EGL starts out bound to OpenGL ES; without this the context below would be requested from the
  // wrong API.
  if (!eglBindAPI(EGL_OPENGL_API)) {
    why = eglError("EGL has no OpenGL");
    return nullptr;
  }
  // On the surfaceless display both stay empty: the context is created without a config and made
  // current without a surface.
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
  if (!surfaceless) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    if (!eglChooseConfig(display, wanted, &config, 1, &count) || count < 1) {
      why = eglError("no EGL configuration for OpenGL");
      return nullptr;
    }
    // One pixel is enough, since the surface only gives the context something to be current on.
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
  }
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, kCoreContext);
  if (context == EGL_NO_CONTEXT) {
    why = eglError("no OpenGL 3.3 core context");
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    return nullptr;
  }
  auto out = std::make_unique<EglContext>(display, context, surface);
  out->makeCurrent();
  return out;
}

}  // namespace pz
