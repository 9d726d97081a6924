#pragma once
// AudioSystem: the sound subsystem. Loads clips from the data folder's sounds/ (and resolves
// {"sound": name} in content), plays AudioSource voices through OpenAL Soft, and keeps the listener
// on the main camera (the object tagged "MainCamera"; the origin without one).
//
// Headless runs, and machines where no device opens, run silent: there is no device, but every voice
// keeps its state and its play time advances with the frame, so play state reads the same as with a
// device. (ALSOFT_DRIVERS=null gives a device on machines without a sound card.)
//
// Voices are pooled: at most maxVoices play at once; when all are taken, the oldest voice that does
// not loop is cut off for the new one.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/sound_clip.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/system.h"

namespace pz {

class AlDevice;
class Engine;
struct AlVoiceParams;

/// Whether the system opens an audio device.
enum class AudioOutput {
  Automatic,  ///< a device unless the engine runs headless
  Device,     ///< a device even headless (tests of the device path, with ALSOFT_DRIVERS=null)
  Silent,     ///< never a device
};

class AudioSystem : public System {
 public:
  static constexpr int kDefaultMaxVoices = 64;

  /// Sets engine.content().soundLoader to clip(); the loader is removed again on destruction.
  /// maxVoices bounds the sounds playing at once (and so the OpenAL sources held).
  explicit AudioSystem(Engine& engine, AudioOutput output = AudioOutput::Automatic, int maxVoices = kDefaultMaxVoices);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// True when sounds are heard (an OpenAL device is open); false when running silent.
  bool hasDevice() const { return device_ != nullptr; }

  /// The clip "sounds/<name>.wav" (or .ogg) of the data folder, loaded once and kept by name. A
  /// missing or broken file gives one error line and null (remembered, so the line comes once).
  std::shared_ptr<SoundClip> clip(const std::string& name);
  /// A clip by resource path, as the game names them: a leading "Sound/" is stripped, so
  /// "Sound/putonitem" is sounds/putonitem.wav; any other path is taken as a name under sounds/.
  std::shared_ptr<SoundClip> loadResource(const std::string& path);

  /// Plays a clip once at a world position, owned by no object (it outlives whatever asked for it).
  void playClipAtPoint(std::shared_ptr<SoundClip> clip, Vec3 position, float volume = 1);

  /// Overall volume, 0..1 (values outside are clamped).
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

  /// Where the listener was put this frame (the main camera's world position).
  Vec3 listenerPosition() const { return listener_; }
  /// Voices in use (playing or paused), one-shots included.
  int activeVoiceCount() const;
  int maxVoices() const { return static_cast<int>(voices_.size()); }

  /// Moves the listener and the voices to where their objects ended the frame and advances play
  /// time; voices whose clip has ended, or whose object is gone, are freed.
  void endFrame(Engine& engine) override;
  /// The game is quitting: every voice stops.
  void shutdown(Engine& engine) override;

 private:
  friend class AudioSource;

  struct Voice {
    bool active = false;
    std::uint32_t generation = 0;
    Ref<AudioSource> owner;  ///< none for playClipAtPoint voices
    bool owned = false;      ///< stops when the owner goes
    bool oneShot = false;    ///< volume × volumeScale, never loops
    std::shared_ptr<SoundClip> clip;
    float volumeScale = 1;
    float time = 0;  ///< seconds into the clip
    bool paused = false;
    bool loop = false;
    Vec3 position{};               ///< for ownerless voices
    std::uint64_t startOrder = 0;  ///< smaller is older
    unsigned alSource = 0;         ///< 0: silent voice (timed here)
    bool audible = false;          ///< the OpenAL source plays this voice's clip
  };

  // -- what AudioSource calls ----------------------------------------------------------------
  VoiceHandle startVoice(AudioSource* owner, std::shared_ptr<SoundClip> clip, float volumeScale, bool oneShot,
                         Vec3 position);
  void stopVoice(const VoiceHandle& h);
  void setVoicePaused(const VoiceHandle& h, bool paused);
  /// Stops every voice of owner (its clip and its one-shots).
  void stopAllOf(const AudioSource& owner);
  const Voice* voice(const VoiceHandle& h) const;

  int acquireSlot();
  void release(Voice& v);
  void advance(Voice& v, float realDelta);
  /// What the voice should sound like now, from its owner's current fields, clamped for OpenAL.
  AlVoiceParams settingsOf(const Voice& v) const;
  Vec3 findListener() const;

  Engine& engine_;
  std::shared_ptr<AlDevice> device_;  // first member to go last: voices and clips free into it
  std::vector<Voice> voices_;
  std::unordered_map<std::string, std::shared_ptr<SoundClip>> clips_;
  std::uint64_t nextStartOrder_ = 1;
  float masterVolume_ = 1;
  Vec3 listener_{};
};

}  // namespace pz
