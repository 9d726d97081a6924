#pragma once
// PointSender: on each scoring body (the doll's parts). A hard enough impact adds points to the
// scene's PointReader; once the time is up the body freezes where it is.

#include "engine/core/component.h"

namespace pz::game {

class PointReader;

class PointSender : public ComponentOf<PointSender> {
 public:
  CRef<PointReader> reader;  ///< the scene's score keeper
  float mult = 1;            ///< points per unit of impact speed (metres per second)

  void fields(Fields& f) override { f("reader", reader)("mult", mult); }
  /// Scores the impact: floor(|relative velocity| * mult) when that is 5 or more.
  void onCollisionEnter(const Collision2D& collision) override;
  /// Freezes the own body's position and rotation while the reader's time is up.
  void update() override;

  /// The points an impact at speed (m/s) earns with multiplier mult: 0 below 5.
  static int pointsFor(float speed, float mult);

 private:
  void reportMissing(const char* what);
};

void registerPointSender();

}  // namespace pz::game
