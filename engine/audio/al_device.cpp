/*
 * Opens one OpenAL device with its context and carries out the listener, source and buffer calls
 * on it. A caller opens the device, creates a source, fetches a clip's buffer through bufferFor,
 * then hands both to start; update, setPaused, stop, state and offset act on that source
 * afterwards. OpenAL calls go to whichever context is current, so these operations first make this
 * device's own current. Each uploaded buffer is kept by its clip and refers back to the device
 * weakly, so clip and device may go in either order.
 */
#include "engine/audio/al_device.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <vector>

#include "engine/audio/sound_clip.h"
#include "engine/platform/log.h"

namespace pz {

struct AlDevice::Handles {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

namespace {

/// A clip's buffer on one device. It is deleted with the clip while the device lives; once the
/// device has closed, closing it has freed the buffer already.
struct DeviceBuffer {
  // Weak, so a cached clip does not hold the device open. bufferFor also compares it with itself
  // to tell whose buffer this is.
  std::weak_ptr<const AlDevice> device;
  ALuint id = 0;
  DeviceBuffer() = default;
  DeviceBuffer(const DeviceBuffer&) = delete;
  DeviceBuffer& operator=(const DeviceBuffer&) = delete;
  ~DeviceBuffer() {
    if (auto d = device.lock()) {
      d->makeCurrent();
      alDeleteBuffers(1, &id);
    }
  }
};

std::vector<std::int16_t> toInt16(const std::vector<float>& in) {
  std::vector<std::int16_t> out(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    const float v = in[i] < -1.0f ? -1.0f : (in[i] > 1.0f ? 1.0f : in[i]);
    out[i] = static_cast<std::int16_t>(v * 32767.0f);
  }
  return out;
}

}  // namespace

std::shared_ptr<AlDevice> AlDevice::open(Log& log) {
  std::shared_ptr<AlDevice> dev(new AlDevice());
  // Filled in before anything is opened, so that after a failure below the destructor can see
  // which of the two handles needs closing.
  dev->handles_ = std::make_unique<Handles>();
  Handles& h = *dev->handles_;
  h.device = alcOpenDevice(nullptr);
  if (!h.device) {
    log.error("sound: no audio device could be opened; sounds play silently");
    return nullptr;
  }
  h.context = alcCreateContext(h.device, nullptr);
  if (!h.context || !alcMakeContextCurrent(h.context)) {
    log.error("sound: the audio device refused a context; sounds play silently");
    return nullptr;  // the destructor closes what was opened
  }
  if (const ALCchar* n = alcGetString(h.device, ALC_DEVICE_SPECIFIER)) dev->name_ = n;
  // Extensions are looked up in the current context, so these queries must follow
  // alcMakeContextCurrent.
  dev->floatFormats_ = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
  dev->perSourceDistanceModel_ = alIsExtensionPresent("AL_EXT_source_distance_model") == AL_TRUE;
  if (dev->perSourceDistanceModel_) alEnable(AL_SOURCE_DISTANCE_MODEL);
  // Without the per-source extension this one model governs every source, and linearRolloff has no
  // effect. With it, apply picks the model for each placed source.
  alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
  log.info("sound: playing through " + dev->name_);
  return dev;
}

// The order matters: a context is made non-current before it is destroyed, and a device can be
// closed only once its contexts are gone.
AlDevice::~AlDevice() {
  if (!handles_) return;
  if (handles_->context) {
    if (alcGetCurrentContext() == handles_->context) alcMakeContextCurrent(nullptr);
    alcDestroyContext(handles_->context);
  }
  if (handles_->device) alcCloseDevice(handles_->device);
}

void AlDevice::makeCurrent() const {
  if (alcGetCurrentContext() != handles_->context) alcMakeContextCurrent(handles_->context);
}

void AlDevice::setListener(Vec3 position, float gain) {
  makeCurrent();
  // The default orientation (looking down -z, up +y) puts world +x in the right ear.
  alListener3f(AL_POSITION, position.x, position.y, position.z);
  alListenerf(AL_GAIN, gain);
}

unsigned AlDevice::createSource() {
  makeCurrent();
  // Clears any error left by an earlier call, so the check below reports on alGenSources alone.
  alGetError();
  ALuint id = 0;
  alGenSources(1, &id);
  return alGetError() == AL_NO_ERROR ? id : 0;
}

void AlDevice::deleteSource(unsigned source) {
  if (!source) return;
  makeCurrent();
  ALuint id = source;
  alSourceStop(id);
  // A buffer can be detached only from a source that is not playing or paused, hence the stop
  // first.
  alSourcei(id, AL_BUFFER, 0);
  alDeleteSources(1, &id);
}

unsigned AlDevice::bufferFor(SoundClip& clip, Log& log) {
  // A clip caches one buffer at a time. If it belongs to another device, or to one that has
  // closed, the clip is uploaded again here.
  if (auto cached = std::static_pointer_cast<DeviceBuffer>(clip.deviceCache))
    if (cached->device.lock().get() == this) return cached->id;
  makeCurrent();
  alGetError();
  auto buffer = std::make_shared<DeviceBuffer>();
  alGenBuffers(1, &buffer->id);
  if (alGetError() != AL_NO_ERROR) {
    log.error("sound: no room on the audio device for " + clip.name());
    return 0;
  }
  // Set only once the name exists. Before this the destructor finds no device and deletes nothing;
  // after it, an early return deletes the name.
  buffer->device = weak_from_this();
  const bool stereo = clip.channels() == 2;
  if (clip.format() == SampleFormat::Float32 && floatFormats_) {
    const auto& s = clip.floatSamples();
    alBufferData(buffer->id, stereo ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(float)), clip.sampleRate());
  } else {
    // Float samples arrive here only when the device lacks the float extension. For 16-bit clips
    // the converted vector stays empty and the clip's own samples are used.
    const std::vector<std::int16_t> converted =
        clip.format() == SampleFormat::Float32 ? toInt16(clip.floatSamples()) : std::vector<std::int16_t>{};
    const auto& s = clip.format() == SampleFormat::Float32 ? converted : clip.int16Samples();
    alBufferData(buffer->id, stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, s.data(),
                 static_cast<ALsizei>(s.size() * sizeof(std::int16_t)), clip.sampleRate());
  }
  if (alGetError() != AL_NO_ERROR) {
    log.error("sound: the audio device refused the samples of " + clip.name());
    return 0;  // buffer's destructor deletes the name
  }
  // Replacing the cache may destroy another device's buffer, which makes that device's context
  // current. Later calls must therefore switch back themselves, as start does.
  clip.deviceCache = buffer;
  return buffer->id;
}

// Expects this device's context to be current already; start and update see to that.
void AlDevice::apply(unsigned source, const AlVoiceParams& p) {
  const ALuint id = source;
  alSourcef(id, AL_GAIN, p.gain);
  alSourcef(id, AL_PITCH, p.pitch);
  alSourcei(id, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
  alSourcei(id, AL_SOURCE_RELATIVE, p.relative ? AL_TRUE : AL_FALSE);
  if (p.relative) {
    alSource3f(id, AL_POSITION, 0, 0, 0);
    alSourcef(id, AL_ROLLOFF_FACTOR, 0);
  } else {
    alSource3f(id, AL_POSITION, p.position.x, p.position.y, p.position.z);
    alSourcef(id, AL_REFERENCE_DISTANCE, p.referenceDistance);
    alSourcef(id, AL_MAX_DISTANCE, p.maxDistance);
    alSourcef(id, AL_ROLLOFF_FACTOR, p.rolloffFactor);
    if (perSourceDistanceModel_)
      alSourcei(id, AL_DISTANCE_MODEL, p.linearRolloff ? AL_LINEAR_DISTANCE_CLAMPED : AL_INVERSE_DISTANCE_CLAMPED);
  }
}

void AlDevice::start(unsigned source, unsigned buffer, const AlVoiceParams& params) {
  makeCurrent();
  const ALuint id = source;
  // OpenAL refuses a new buffer on a playing or paused source, so it is stopped first. The
  // settings go in before play so the first samples already have the right gain and pitch.
  alSourceStop(id);
  alSourcei(id, AL_BUFFER, static_cast<ALint>(buffer));
  apply(source, params);
  alSourceRewind(id);
  alSourcePlay(id);
}

void AlDevice::update(unsigned source, const AlVoiceParams& params) {
  makeCurrent();
  apply(source, params);
}

void AlDevice::setPaused(unsigned source, bool paused) {
  makeCurrent();
  // Playing a paused source resumes it where it was held, but playing one that already sounds
  // restarts it, so callers should pass real changes only.
  if (paused) alSourcePause(source);
  else alSourcePlay(source);
}

void AlDevice::stop(unsigned source) {
  makeCurrent();
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, 0);
}

AlSourceState AlDevice::state(unsigned source) const {
  makeCurrent();
  // Preset so that a failed query reads as stopped.
  ALint s = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &s);
  if (s == AL_PLAYING) return AlSourceState::Playing;
  if (s == AL_PAUSED) return AlSourceState::Paused;
  return AlSourceState::Stopped;
}

float AlDevice::offset(unsigned source) const {
  makeCurrent();
  ALfloat seconds = 0;
  alGetSourcef(source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

}  // namespace pz
