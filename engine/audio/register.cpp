/*
 * Enters AudioSource in the global component registry and ties four call names to its member
 * functions, starting with play.
 */
#include "engine/audio/register.h"

#include "engine/core/registry.h"

namespace pz {

void registerAudioComponents() {
  ComponentRegistry::global()
      .add<AudioSource>("AudioSource")
      .method("play", &AudioSource::play)
      .method("stop", &AudioSource::stop)
      .method("pause", &AudioSource::pause)
      .method("unPause", &AudioSource::unPause);
}

}  // namespace pz
