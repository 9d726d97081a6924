/*
 * Turns a scene object's sound requests into voices of the AudioSystem. play keeps its voice's
 * handle in voice_, and stop, pause and the queries look the voice up through it; once that voice
 * has ended they do nothing or report silence. One-shots leave no handle behind, so they overlap
 * freely and stop does not reach them.
 */
#include "engine/audio/audio_source.h"

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace pz {

AudioSystem* AudioSource::system() const { return isLive() ? engine().get<AudioSystem>() : nullptr; }

void AudioSource::play() {
  AudioSystem* sys = system();
  if (!sys) return;
  // Comes before the enabled check, so calling play on a disabled source still ends its earlier
  // sound.
  sys->stopVoice(voice_);
  voice_.reset();
  if (!enabled() || !gameObject().activeInHierarchy()) {
    engine().log().info("sound: " + gameObject().name() + " cannot play from a disabled audio source");
    return;
  }
  voice_ = sys->startVoice(this, clip, 1, false, {});
}

void AudioSource::stop() {
  if (AudioSystem* sys = system()) sys->stopVoice(voice_);
  voice_.reset();
}

void AudioSource::pause() {
  if (AudioSystem* sys = system()) sys->setVoicePaused(voice_, true);
}

void AudioSource::unPause() {
  if (AudioSystem* sys = system()) sys->setVoicePaused(voice_, false);
}

bool AudioSource::isPlaying() const {
  const AudioSystem* sys = system();
  const auto* v = sys ? sys->voice(voice_) : nullptr;
  return v && !v->paused;
}

bool AudioSource::isPaused() const {
  const AudioSystem* sys = system();
  const auto* v = sys ? sys->voice(voice_) : nullptr;
  return v && v->paused;
}

float AudioSource::time() const {
  const AudioSystem* sys = system();
  const auto* v = sys ? sys->voice(voice_) : nullptr;
  return v ? v->time : 0.0f;
}

void AudioSource::playOneShot(std::shared_ptr<SoundClip> oneShot, float volumeScale) {
  AudioSystem* sys = system();
  if (!sys || !enabled() || !gameObject().activeInHierarchy()) return;
  sys->startVoice(this, std::move(oneShot), volumeScale, true, {});
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

void AudioSource::onDisable() {
  // Matches voices by owner rather than by handle, so one-shots end here too.
  if (AudioSystem* sys = system()) sys->stopAllOf(*this);
  voice_.reset();
}

void AudioSource::onDestroy() { onDisable(); }

}  // namespace pz
