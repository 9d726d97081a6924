#pragma once
// Fleeting: a short-lived mark of something that happened (the points of a hit floating up, the
// beam of a shrink or expand shot). It rises, fades out and removes its own object. The helpers
// below make the two kinds of mark the game shows.

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace pz::game {

class Fleeting : public ComponentOf<Fleeting> {
 public:
  float lifetime = 0.9f;  ///< real seconds until it is gone
  float rise = 0;         ///< world units a second upward

  void fields(Fields& f) override;
  void start() override;
  void update() override;

 private:
  double born_ = -1;
  Color startText_, startLine0_, startLine1_;
};

/// Words floating up from a world point, such as a hit's points.
GameObject& floatWords(Engine& engine, Vec2 at, const std::string& words, Color colour);
/// A beam along a shot from one world point to another, gone in a blink.
GameObject& flashBeam(Engine& engine, Vec2 from, Vec2 to, Color colour);

void registerFleeting();

}  // namespace pz::game
