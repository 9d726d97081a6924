#pragma once
// The OpenGL 3.3 core entry points (internal). They come from the vendor-neutral libOpenGL, which
// hands each call to whichever context is current: SDL's in a window, EGL's headless.

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
