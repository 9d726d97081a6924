#pragma once
// ExplosionBlast: the life of an explosion template. The object's PointEffector2D pushes (or
// pulls) for pushTime seconds and is then switched off; the flash (a child with a sprite, so the
// effector's area keeps its size) grows from startScale to endScale while it fades over flashTime; after lifeTime the
// object removes itself, once its particles have had time to settle. Its particles and sound are the template's own
// emitters and audio source (playOnAwake).

#include <cmath>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace pz::game {

class ExplosionBlast : public ComponentOf<ExplosionBlast> {
 public:
  Ref<GameObject> flash;    ///< child whose sprite flashes; none: no flash
  float pushTime = 0.1f;    ///< seconds of game time the effector acts
  float flashTime = 0.35f;  ///< seconds the flash sprite takes to grow and fade out
  float startScale = 0.6f;  ///< flash scale at the start
  float endScale = 2.5f;    ///< flash scale at the end of flashTime
  float lifeTime = 2.5f;    ///< seconds until the whole object is removed

  /// Shows the flash at its starting size.
  void start() override;
  /// Counts the push in physics steps and switches the effector off after pushTime.
  void fixedUpdate() override;
  /// Grows and fades the flash; removes the object after lifeTime.
  void update() override;

  void fields(Fields& f) override {
    f("flash", flash)("pushTime", pushTime)("flashTime", flashTime)("startScale", startScale)("endScale", endScale)(
        "lifeTime", lifeTime);
  }

  /// Seconds of game time since the blast started.
  float age() const { return age_; }
  /// Seconds of physics steps it has pushed for.
  float pushedFor() const { return pushedFor_; }
  /// Goes on as a blast that has lasted so long (a saved world's): not from its start.
  void resume(float age, float pushedFor) {
    if (std::isfinite(age) && age >= 0) age_ = age;
    if (std::isfinite(pushedFor) && pushedFor >= 0) pushedFor_ = pushedFor;
    resumed_ = true;
  }

 private:
  float age_ = 0;
  float pushedFor_ = 0;
  bool resumed_ = false;  // its start shows the flash as it is, not a frame older
};

/// Adds the kind (and its button operations) to the component registry.
void registerExplosionBlast();

}  // namespace pz::game
