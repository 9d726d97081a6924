#pragma once
// The sound subsystem's component kinds and system, for app/systems.cpp.

#include "engine/audio/audio_system.h"

namespace pz {

/// Registers AudioSource (with its button calls play, stop, pause, unPause); safe to call twice.
void registerAudioComponents();

}  // namespace pz
