#pragma once
// SpikeMaster: a spike trap. Something entering its trigger area makes it spring up with an
// impulse; it is ready again timeToStayEnabled seconds later.

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace pz::game {

class SpikeMaster : public ComponentOf<SpikeMaster> {
 public:
  bool spikeEnabled = false;               ///< true while the spike is up
  float spikeForce = 10;                   ///< upward impulse, newton-seconds along world up
  float timeToStayEnabled = 2;             ///< seconds of game time the spike stays up
  std::shared_ptr<Sprite> spikeEnabledS;   ///< shown while up
  std::shared_ptr<Sprite> spikeDisabledS;  ///< shown while down

  void fields(Fields& f) override {
    f("spikeEnabled", spikeEnabled)("spikeForce", spikeForce)("timeToStayEnabled", timeToStayEnabled)(
        "spikeEnabledS", spikeEnabledS)("spikeDisabledS", spikeDisabledS);
  }
  void onTriggerEnter(Collider2D& other) override;

  /// Springs the spike unless it is up already. ColliderName (the entering object's name) is only
  /// carried along.
  Routine DoSpike(std::string ColliderName);
  /// Seconds of game time the spike stays up yet; < 0 while it is down.
  float upLeft() const;
  /// Keeps the spike up for seconds more, without springing it (a saved world's spike that was up).
  Routine StayUp(float seconds);

 private:
  double downAt_ = 0;  // the game time it goes down at, while up
};

}  // namespace pz::game
