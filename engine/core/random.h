#pragma once
// The shared random generator of the game.

#include <cstdint>
#include <random>
#include <string>

#include "engine/core/math.h"

namespace pz {

class Random {
 public:
  explicit Random(std::uint64_t seed = std::random_device{}()) : gen_(seed) {}
  void seed(std::uint64_t s) { gen_.seed(s); }
  /// The generator's whole state as text, so a saved world draws the same numbers after loading.
  std::string state() const;
  /// Takes a state from state(); false, and the generator unchanged, when the text is not one.
  bool setState(const std::string& text);

  /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int range(int minInclusive, int maxExclusive);
  /// Float in [minInclusive, maxInclusive].
  float range(float minInclusive, float maxInclusive);
  /// Float in [0, 1].
  float value() { return range(0.0f, 1.0f); }
  /// A colour with hue, saturation and value each uniform in its range, alpha 1.
  Color colorHSV(float hueMin = 0, float hueMax = 1, float satMin = 0, float satMax = 1, float valMin = 0,
                 float valMax = 1);

 private:
  std::mt19937_64 gen_;
};

}  // namespace pz
