/*
 * Plays the object's sound once at start; muted is tested first, so a muted run never reports a
 * missing AudioSource.
 */
#include "game/boot/CheckMuted.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/common/ValueHolder.h"

namespace pz::game {

void CheckMuted::start() {
  if (ValueHolder::muted) return;
  if (AudioSource* source = gameObject().getComponent<AudioSource>()) source->play();
  else authoringFault("no AudioSource to play");
}

}  // namespace pz::game
