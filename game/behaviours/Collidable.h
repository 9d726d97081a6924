#pragma once
// Collidable: plays a light, medium or heavy impact sound, at a random pitch, when a contact
// begins faster than the matching threshold.

#include <memory>

#include "engine/core/component.h"

namespace pz {
class AudioSource;
class SoundClip;
}  // namespace pz

namespace pz::game {

class Collidable : public ComponentOf<Collidable> {
 public:
  CRef<AudioSource> audioSource;         ///< the object's own audio source, taken on start
  std::shared_ptr<SoundClip> hitSmall;   ///< light impact
  float thresholdSmall = 1;              ///< world units per second
  std::shared_ptr<SoundClip> hitMedium;  ///< medium impact
  float thresholdMedium = 1;             ///< world units per second
  std::shared_ptr<SoundClip> hitBig;     ///< heavy impact
  float thresholdBig = 1;                ///< world units per second; the thresholds rise small → big

  void fields(Fields& f) override;
  void start() override;
  void onCollisionEnter(const Collision2D& collision) override;

  /// Plays the impact sound for a contact at relative speed (world units per second); nothing at
  /// or below thresholdSmall.
  void impact(float speed);
};

}  // namespace pz::game
