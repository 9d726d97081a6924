#pragma once
// PostEffects (internal): applies a PostProcessing component over the camera's view with blending.


#include <memory>

#include "engine/core/assets.h"
#include "engine/render/rect.h"

namespace pz {

class PostProcessing;
class RenderSystem;

class PostEffects {
 public:
  /// Grades and vignettes what is already drawn inside view.
  void apply(RenderSystem& render, const PostProcessing& post, Rect view);

 private:
  /// The vignette as a small gradient picture stretched over the view (smooth with bilinear
  /// filtering); made again only when its settings change.
  Texture* vignette(const PostProcessing& post);

  std::shared_ptr<Texture> vignette_;
  float intensity_ = -1, smoothness_ = -1;
  Color color_;
};

}  // namespace pz
