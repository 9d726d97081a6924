#pragma once
// PostProcessing: a full-screen treatment of the camera's picture, put on the camera's object and
// removable like any component (the performance mode removes it). It works on the world picture
// only; widgets drawn on top are not affected.
//
// A shader pass grades each pixel in turn: tint multiplies it; brightness adds light (or, below 0,
// scales toward black); contrast scales it about mid-grey; saturation mixes it with its own luma
// (0 grey, above 1 more vivid than the picture). The vignette then mixes in its colour toward the
// edges of the view along a smooth curve.

#include "engine/core/component.h"

namespace pz {

class PostProcessing : public ComponentOf<PostProcessing> {
 public:
  float vignetteIntensity = 0.35f;  ///< 0 none .. 1 full colour at the corners
  float vignetteSmoothness = 0.5f;  ///< 0 hard edge .. 1 the gradient starts at the centre
  Color vignetteColor = Color::black();
  Color tint = Color::white();  ///< multiplies the picture
  float saturation = 1;         ///< 1 unchanged, 0 grey
  float contrast = 1;           ///< 1 unchanged, 0 flat grey
  float brightness = 0;         ///< −1 black .. 0 unchanged .. 1 white

  void fields(Fields& f) override {
    f("vignetteIntensity", vignetteIntensity)("vignetteSmoothness", vignetteSmoothness)("vignetteColor", vignetteColor)(
        "tint", tint)("saturation", saturation)("contrast", contrast)("brightness", brightness);
  }
};

}  // namespace pz
