/*
 * Draws each number from one Mersenne Twister engine, gen_, so the order of calls decides what
 * later calls return, and saves or restores that engine as text.
 */
#include "engine/core/random.h"

#include <sstream>

namespace pz {

std::string Random::state() const {
  std::ostringstream out;
  out << gen_;
  return out.str();
}

bool Random::setState(const std::string& text) {
  std::istringstream in(text);
  // Parsing fills a local generator, and gen_ is replaced once the whole text, apart from trailing
  // whitespace, has been consumed.
  std::mt19937_64 gen;
  in >> gen;
  if (in.fail()) return false;
  in >> std::ws;
  if (!in.eof()) return false;
  gen_ = gen;
  return true;
}

int Random::range(int minInclusive, int maxExclusive) {
  // An empty range returns without drawing, so gen_ does not advance.
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(gen_);
}

float Random::range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw on a closed grid so both ends can come up.
  constexpr std::uint64_t kSteps = 1u << 24;
  const auto k = std::uniform_int_distribution<std::uint64_t>(0, kSteps)(gen_);
  return minInclusive + (maxInclusive - minInclusive) * (static_cast<float>(k) / kSteps);
}

Color Random::colorHSV(float hueMin, float hueMax, float satMin, float satMax, float valMin, float valMax) {
  const float h = range(hueMin, hueMax), s = range(satMin, satMax), v = range(valMin, valMax);
  return Color::fromHSV(h, s, v, 1);
}

}  // namespace pz
