#pragma once
// Post effects (internal): applies a PostProcessing component over the camera's view with blending.

#include <SDL.h>

#include "engine/render/rect.h"

namespace pz {

class PostProcessing;

/// Grades and vignettes what is already drawn inside view.
void applyPostProcessing(SDL_Renderer* renderer, const PostProcessing& post, Rect view);

}  // namespace pz
