/*
 * Keeps a fixed table of voices and runs each playing sound through one of them, with or without
 * an OpenAL device. Clips are loaded by name into a cache, startVoice() ties a clip to a slot and
 * hands back a slot-and-generation handle, and the other voice calls check that handle before
 * touching the slot. Once a frame endFrame() moves the listener, rereads the owners' settings and
 * advances each active voice. An audible voice takes its time and its end from the device; a
 * silent one is timed from the frame delta.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/al_device.h"
#include "engine/core/engine.h"
#include "engine/core/names.h"

namespace pz {

namespace {

// OpenAL wants a positive pitch; the game draws pitches around 1. The bounds keep a stray value
// from freezing a voice forever or racing through it.
constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 10.0f;
constexpr std::string_view kResourcePrefix = "Sound/";

// NaN and both infinities become 0, so a broken volume or blend turns to silence or 2D, not full
// strength.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

float playablePitch(float pitch) { return std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f; }

}  // namespace

// The voice table is sized once, to at least one slot, and a handle's slot number is an index into
// it.
AudioSystem::AudioSystem(Engine& engine, AudioOutput output, int maxVoices)
    : engine_(engine), voices_(static_cast<std::size_t>(std::max(1, maxVoices))) {
  const bool wantDevice = output == AudioOutput::Device || (output == AudioOutput::Automatic && !engine.headless());
  if (wantDevice) device_ = AlDevice::open(engine.log());
  if (!device_) engine.log().info("sound: running silent");
  // The loader captures this, so the destructor has to clear it before the system goes.
  engine.content().soundLoader = [this](const std::string& name) { return clip(name); };
}

AudioSystem::~AudioSystem() {
  for (Voice& v : voices_) {
    release(v);
    if (device_) device_->deleteSource(v.alSource);
    v.alSource = 0;
  }
  engine_.content().soundLoader = nullptr;
  // voices_ and clips_ go before device_, so buffers of clips nobody else holds are freed on it.
}

// ---- clips -------------------------------------------------------------------------------------

std::shared_ptr<SoundClip> AudioSystem::clip(const std::string& name) {
  // A cached null counts as a hit: a name that failed once returns null again without touching the
  // disk.
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  std::shared_ptr<SoundClip> loaded;
  if (!isPlainName(name)) {
    engine_.log().error("sound: " + notPlainName(name));
  } else {
    const std::filesystem::path folder = engine_.dataPath() / "sounds";
    std::error_code ec;
    // The .wav wins when both files exist; .ogg is tried only when it is missing.
    std::filesystem::path file = folder / (name + ".wav");
    if (!std::filesystem::exists(file, ec)) file = folder / (name + ".ogg");
    if (std::filesystem::exists(file, ec)) loaded = SoundClip::load(file, engine_.log(), name);
    else
      engine_.log().error("sound: no sound named \"" + name + "\" (looked for " + (folder / name).string() +
                          ".wav and .ogg)");
  }
  clips_[name] = loaded;  // failures too, so a broken sound is reported once
  return loaded;
}

// Drops one leading "Sound/", so "Sound/click" and "click" share a cache entry.
std::shared_ptr<SoundClip> AudioSystem::loadResource(const std::string& path) {
  std::string_view name = path;
  if (name.starts_with(kResourcePrefix)) name.remove_prefix(kResourcePrefix.size());
  return clip(std::string(name));
}

// ---- voices ------------------------------------------------------------------------------------

int AudioSystem::activeVoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

// Takes the first idle slot, else cuts off the non-looping voice that started earliest, paused or
// not. With start orders 7 (looping), 9 and 8, the voice with 8 goes. Returns -1 when every voice
// loops.
int AudioSystem::acquireSlot() {
  int oldest = -1;
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& v = voices_[i];
    if (!v.active) return static_cast<int>(i);
    if (!v.loop && (oldest < 0 || v.startOrder < voices_[static_cast<std::size_t>(oldest)].startOrder))
      oldest = static_cast<int>(i);
  }
  if (oldest >= 0) release(voices_[static_cast<std::size_t>(oldest)]);
  return oldest;
}

// Does nothing on an idle voice. The device stops first, detaching the buffer, and only then is
// the clip let go. The OpenAL source stays with the slot for its next sound.
void AudioSystem::release(Voice& v) {
  if (!v.active) return;
  if (device_ && v.audible) device_->stop(v.alSource);
  v.active = false;
  ++v.generation;  // handles to this voice now read as stopped
  v.owner.reset();
  v.clip.reset();
  v.audible = false;
  v.paused = false;
  v.time = 0;
}

// A handle is good only while its generation matches, so one kept from an earlier sound can't
// reach the slot's new occupant.
const AudioSystem::Voice* AudioSystem::voice(const VoiceHandle& h) const {
  if (h.empty() || h.slot() >= static_cast<int>(voices_.size())) return nullptr;
  const Voice& v = voices_[static_cast<std::size_t>(h.slot())];
  return v.active && v.generation == h.generation() ? &v : nullptr;
}

VoiceHandle AudioSystem::startVoice(AudioSource* owner, std::shared_ptr<SoundClip> clip, float volumeScale,
                                    bool oneShot, Vec3 position) {
  if (!clip) return {};
  const int slot = acquireSlot();
  if (slot < 0) {
    engine_.log().error("sound: all " + std::to_string(voices_.size()) + " voices are looping; " + clip->name() +
                        " is not played");
    return {};
  }
  Voice& v = voices_[static_cast<std::size_t>(slot)];
  v.active = true;
  v.owner.reset(owner);
  // Remembered apart from the pointer, so that a voice whose owner has vanished isn't taken for a
  // clip played at a point.
  v.owned = owner != nullptr;
  v.oneShot = oneShot;
  v.clip = std::move(clip);
  v.volumeScale = volumeScale;
  v.time = 0;
  v.paused = false;
  v.position = position;
  v.startOrder = nextStartOrder_++;
  // settingsOf() reads the owner, one-shot flag, scale and position, so those must be filled in
  // first.
  const AlVoiceParams params = settingsOf(v);
  v.loop = params.loop;
  if (device_) {
    // Sources are created on a slot's first use; a slot still at 0 asks again at its next start.
    if (!v.alSource) v.alSource = device_->createSource();
    const unsigned buffer = v.alSource ? device_->bufferFor(*v.clip, engine_.log()) : 0;
    // A voice the device cannot take still runs, timed here, so its play state stays right.
    v.audible = buffer != 0;
    if (v.audible) device_->start(v.alSource, buffer, params);
  }
  return {slot, v.generation};
}

void AudioSystem::stopVoice(const VoiceHandle& h) {
  if (voice(h)) release(voices_[static_cast<std::size_t>(h.slot())]);
}

void AudioSystem::setVoicePaused(const VoiceHandle& h, bool paused) {
  if (!voice(h)) return;
  Voice& v = voices_[static_cast<std::size_t>(h.slot())];
  if (v.paused == paused) return;
  v.paused = paused;
  if (device_ && v.audible) device_->setPaused(v.alSource, paused);
}

// Unlike stopping by handle, this ends the owner's one-shots too.
void AudioSystem::stopAllOf(const AudioSource& owner) {
  for (Voice& v : voices_)
    if (v.active && v.owned && v.owner.get() == &owner) release(v);
}

void AudioSystem::playClipAtPoint(std::shared_ptr<SoundClip> clip, Vec3 position, float volume) {
  startVoice(nullptr, std::move(clip), volume, true, position);
}

AlVoiceParams AudioSystem::settingsOf(const Voice& v) const {
  AlVoiceParams p;
  const AudioSource* s = v.owner.get();
  if (!s) {  // a clip played at a point: fully placed in the world, default distances
    p.gain = clamp01(v.volumeScale);
    p.relative = false;
    p.position = v.position;
    return p;
  }
  // Scaled before clamping: volume 2 at scale 0.25 plays at 0.5, at scale 1 it plays at 1.
  p.gain = s->mute ? 0.0f : clamp01(s->volume * v.volumeScale);
  p.pitch = playablePitch(s->pitch);
  // A one-shot ends on its own even when its source is set to loop.
  p.loop = !v.oneShot && s->loop;
  const float blend = clamp01(s->spatialBlend);
  p.relative = blend <= 0;
  p.position = s->transform().position();
  p.referenceDistance = std::isfinite(s->minDistance) ? std::max(0.0f, s->minDistance) : 1.0f;
  // OpenAL's linear model divides by (max - reference); keep the span positive.
  p.maxDistance = std::isfinite(s->maxDistance) ? std::max(p.referenceDistance + 0.001f, s->maxDistance)
                                                : p.referenceDistance + 500.0f;
  // In the linear model gain = 1 - rolloff × (d - ref) / (max - ref): a roll-off factor equal to the
  // spatial blend mixes the 2D and the fully spatial volume in proportion.
  p.rolloffFactor = blend;
  p.linearRolloff = s->rolloffMode != AudioRolloffMode::Logarithmic;
  return p;
}

// May release the voice, so callers must not count on it being active afterwards.
void AudioSystem::advance(Voice& v, float realDelta) {
  if (v.paused) return;
  const float length = v.clip ? v.clip->length() : 0.0f;
  if (v.audible) {
    if (device_->state(v.alSource) == AlSourceState::Stopped) {
      release(v);
      return;
    }
    v.time = device_->offset(v.alSource);
    return;
  }
  const float pitch = v.owner ? playablePitch(v.owner->pitch) : 1.0f;
  v.time += realDelta * pitch;
  // A silent loop keeps its overshoot: at 1.9 s of a 2 s clip, a 0.1 s frame at pitch 2 reaches
  // 2.1 and wraps to 0.1. A clip of zero length is released even when looping, as there is nothing
  // to wrap by.
  if (v.time < length) return;
  if (v.loop && length > 0) v.time = std::fmod(v.time, length);
  else release(v);
}

// Without a main camera the listener sits at the origin.
Vec3 AudioSystem::findListener() const {
  const GameObject* camera = engine_.scene().findWithTag("MainCamera");
  return camera ? camera->transform().position() : Vec3{};
}

void AudioSystem::setMasterVolume(float volume) {
  masterVolume_ = clamp01(volume);
  if (device_) device_->setListener(listener_, masterVolume_);
}

void AudioSystem::endFrame(Engine& engine) {
  listener_ = findListener();
  if (device_) device_->setListener(listener_, masterVolume_);
  const float realDelta = engine.clock().unscaledDeltaTime;
  for (Voice& v : voices_) {
    if (!v.active) continue;
    // Checked before settingsOf(), which would otherwise treat the voice as a sound at a point.
    if (v.owned && !v.owner) {  // the owner went without saying so
      release(v);
      continue;
    }
    const AlVoiceParams params = settingsOf(v);
    // Refreshed each frame, so switching loop on or off during play also reaches silent voices and
    // the choice of slot to cut off.
    v.loop = params.loop;
    if (device_ && v.audible) device_->update(v.alSource, params);
    advance(v, realDelta);
  }
}

void AudioSystem::shutdown(Engine&) {
  for (Voice& v : voices_) release(v);
}

}  // namespace pz
