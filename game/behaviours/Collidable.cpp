/*
 * Turns the relative speed of a new contact into at most one of three impact sounds, played
 * through the object's own audio source, which start must have found first; a missing source is
 * reported at start and again on each impact fast enough to sound.
 */
#include "game/behaviours/Collidable.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_types.h"

namespace pz::game {

void Collidable::fields(Fields& f) {
  f("audioSource", audioSource)("hitSmall", hitSmall)("thresholdSmall", thresholdSmall)("hitMedium", hitMedium)(
      "thresholdMedium", thresholdMedium)("hitBig", hitBig)("thresholdBig", thresholdBig);
}

void Collidable::start() {
  audioSource = gameObject().getComponent<AudioSource>();
  if (!audioSource) authoringFault("no audio source");
}

void Collidable::onCollisionEnter(const Collision2D& collision) { impact(collision.relativeVelocity.length()); }

void Collidable::impact(float speed) {
  struct Row {
    float threshold;
    const std::shared_ptr<SoundClip>* clip;
    float lowPitch, highPitch;
  };
  // First matching row wins, hardest first.
  const Row rows[] = {{thresholdBig, &hitBig, 0.8f, 1.3f},
                      {thresholdMedium, &hitMedium, 0.7f, 1.2f},
                      {thresholdSmall, &hitSmall, 0.8f, 1.3f}};
  for (const Row& row : rows) {
    // Strictly greater, and negated so that a NaN speed matches no row. With thresholds 1, 3 and
    // 6, speed 4 fails 4 > 6, then passes 4 > 3 and plays hitMedium.
    if (!(speed > row.threshold)) continue;
    if (!audioSource) {
      authoringFault("no audio source");
      return;
    }
    audioSource->pitch = engine().random().range(row.lowPitch, row.highPitch);
    audioSource->clip = *row.clip;
    audioSource->play();
    return;
  }
}

}  // namespace pz::game
