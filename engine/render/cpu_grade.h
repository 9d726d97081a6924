#pragma once
// CpuGrade (internal to GpuCanvas): the post-processing grade worked out on the CPU, for a software
// rasteriser. There a shader pass over the whole view takes the rasteriser's slow general path and
// costs several times what reading the view's picture back, grading it here 8 or 16 pixels at a time
// and sending it on does. The steps and their order are the shader's (gpu_canvas.cpp), in the same
// float arithmetic, so the two give the same pixels but for a rounding here and there.

#include <cstdint>
#include <vector>

namespace pz {

struct GradeSteps {
  float gain[3] = {1, 1, 1};  // red, green, blue: tint × brightness × contrast
  float offset = 0;           // what brightness and contrast add
  float saturation = 1;
  float vignette[4] = {};  // red, green, blue and its strength in the corners
  float edgeStart = 1;     // the distance from the centre (1 at a corner) where the vignette starts
};

class CpuGrade {
 public:
  /// Grades w × h pixels held B, G, R, A, rows from the bottom as a framebuffer keeps them, in
  /// place; alpha comes out opaque. With under (pixels of the same size and order), the pixels are
  /// a world drawn over transparency, their colour weighted by coverage, and under fills what they
  /// leave before the grade, as the shader puts a backdrop under the world.
  void run(std::uint8_t* pixels, int w, int h, const GradeSteps& steps, const std::uint8_t* under = nullptr);

 private:
  /// The vignette's curve at each pixel (its weight at full strength), and per row the columns in
  /// the middle where it is 0; kept while the view's size and where the curve starts stay, so a
  /// vignette that fades in and out costs nothing more.
  void weigh(int w, int h, float edgeStart);
  std::vector<float> weights_;
  std::vector<int> clearFrom_, clearTo_;
  int w_ = 0, h_ = 0;
  float edgeStart_ = -1;
};

}  // namespace pz
