#pragma once
// AudioSource: plays sound clips from its scene object. The listener is the main camera; a source
// with spatialBlend 0 is a plain 2D sound, one with spatialBlend above 0 is placed at its object's
// world position and fades with distance from minDistance to maxDistance.
//
// Play state (playing, paused, time) lives in the AudioSystem's voices, so it is the same with a
// device and without one (headless runs): time advances with each frame's real frame time × pitch,
// and a clip that does not loop ends once its length ÷ pitch has passed.

#include <cstdint>
#include <memory>

#include "engine/core/component.h"

namespace pz {

class AudioSystem;
class SoundClip;

/// How a spatial source fades with distance.
enum class AudioRolloffMode {
  Logarithmic = 0,  ///< inverse distance, clamped to [minDistance, maxDistance]
  Linear = 1,       ///< full volume at minDistance falling to silence at maxDistance
};

/// A reference to one voice of the AudioSystem. A copied source is a new source, so a copy of a
/// handle is empty.
class VoiceHandle {
 public:
  VoiceHandle() = default;
  VoiceHandle(int slot, std::uint32_t generation) : slot_(slot), generation_(generation) {}
  VoiceHandle(const VoiceHandle&) {}
  VoiceHandle& operator=(const VoiceHandle&) { return *this; }
  VoiceHandle(VoiceHandle&&) = default;
  VoiceHandle& operator=(VoiceHandle&&) = default;
  int slot() const { return slot_; }
  std::uint32_t generation() const { return generation_; }
  bool empty() const { return slot_ < 0; }
  void reset() { slot_ = -1; }

 private:
  int slot_ = -1;
  std::uint32_t generation_ = 0;
};

class AudioSource : public ComponentOf<AudioSource> {
 public:
  std::shared_ptr<SoundClip> clip;  ///< what play() plays; none plays nothing
  /// 0..1. Larger values are kept as set (the game sets 2) but play at full volume.
  float volume = 1;
  float pitch = 1;  ///< playback speed: 2 plays twice as fast and an octave higher
  bool loop = false;
  bool playOnAwake = false;  ///< play when the source enters the scene or is re-enabled
  bool mute = false;         ///< keeps playing, silently
  float minDistance = 1;     ///< world units of full volume around a spatial source
  float maxDistance = 500;   ///< world units where a spatial source stops fading
  AudioRolloffMode rolloffMode = AudioRolloffMode::Linear;
  float spatialBlend = 0;  ///< 0: 2D sound, no fading; 1: fully placed in the world

  void fields(Fields& f) override {
    f("clip", clip)("volume", volume)("pitch", pitch)("loop", loop)("playOnAwake", playOnAwake)("mute", mute)(
        "minDistance", minDistance)("maxDistance", maxDistance)("rolloffMode", rolloffMode)("spatialBlend",
                                                                                            spatialBlend);
  }

  /// Plays clip from its start; a sound this source is already playing is cut off. Does nothing on
  /// a template, on an inactive or disabled source, without a clip or without an AudioSystem.
  void play();
  /// Stops the clip play() started (one-shots go on).
  void stop();
  /// Holds the clip where it is; unPause() goes on from there, play() starts again.
  void pause();
  void unPause();
  /// True while the clip play() started sounds (not while paused).
  bool isPlaying() const;
  bool isPaused() const;
  /// Seconds into the clip play() started; 0 when nothing plays.
  float time() const;
  /// Plays another clip over whatever this source plays, at volume × volumeScale; it ends on its
  /// own, or when the source's object is removed.
  void playOneShot(std::shared_ptr<SoundClip> oneShot, float volumeScale = 1);

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  AudioSystem* system() const;
  VoiceHandle voice_;
};

}  // namespace pz
