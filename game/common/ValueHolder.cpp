/*
 * Holds shared settings in static fields and redraws two random colours, once per update and again
 * from a timed routine. awake already marks the object to outlive scene loads; start repeats the
 * mark and passes the stored volume to the sound system.
 */
#include "game/common/ValueHolder.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace pz::game {

void ValueHolder::resetSettings() {
  // These values repeat the initialisers in the class, so a changed default has to be changed in
  // both places.
  shirt = {};
  pant = {};
  muted = false;
  soundVolume = 1;
  showDrag = false;
  fpsMode = false;
  timeToSlow = 0.3f;
  flipped = false;
  flipped2 = false;
  hasFlipped = false;
  hasRandomed = false;
  paintColor = {};
}

void ValueHolder::applySoundVolume(Engine& engine) {
  if (AudioSystem* audio = engine.get<AudioSystem>()) audio->setMasterVolume(soundVolume);
}

void ValueHolder::drawDollColors(Random& random) {
  shirt = random.colorHSV(0, 1, 1, 1, 1, 1);
  pant = random.colorHSV(0, 1, 0, 1, 0, 1);
}

void ValueHolder::awake() { engine().scene().markSurviveLoads(gameObject()); }

void ValueHolder::start() {
  engine().scene().markSurviveLoads(gameObject());
  applySoundVolume(engine());
  startRoutine(colourRoutine());
}

void ValueHolder::update() { drawDollColors(engine().random()); }

Routine ValueHolder::colourRoutine() {
  // One loop instead of a routine that restarts itself: the same draws at the same times.
  for (;;) {
    // Each draw advances the engine's shared generator, so removing one shifts later random
    // results.
    drawDollColors(engine().random());
    co_await wait(0.1f);
  }
}

}  // namespace pz::game
