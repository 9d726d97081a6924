#pragma once
// AlDevice: the OpenAL Soft device and context of one AudioSystem, and the few OpenAL calls the
// sound system makes. Internal to engine/audio; everything outside speaks in sources and clips.

#include <memory>
#include <string>

#include "engine/core/math.h"

namespace pz {

class Log;
class SoundClip;

/// What one playing voice asks of its OpenAL source, already clamped to what OpenAL accepts.
struct AlVoiceParams {
  float gain = 1;   ///< 0..1
  float pitch = 1;  ///< > 0
  bool loop = false;
  bool relative = true;  ///< true: a 2D sound at the listener, no roll-off
  Vec3 position{};       ///< world position (when not relative)
  float referenceDistance = 1;
  float maxDistance = 500;
  float rolloffFactor = 1;    ///< the spatial blend: 0 no roll-off, 1 full roll-off
  bool linearRolloff = true;  ///< false: inverse-distance (logarithmic) roll-off
};

enum class AlSourceState { Playing, Paused, Stopped };

class AlDevice : public std::enable_shared_from_this<AlDevice> {
 public:
  /// Opens the default device; null, with one error line, when there is none.
  static std::shared_ptr<AlDevice> open(Log& log);
  ~AlDevice();
  AlDevice(const AlDevice&) = delete;
  AlDevice& operator=(const AlDevice&) = delete;

  const std::string& name() const { return name_; }

  /// Several engines may live in one process (tests); each call makes this device's context current.
  void makeCurrent() const;

  void setListener(Vec3 position, float gain);

  /// A new OpenAL source, or 0 when OpenAL has no more to give.
  unsigned createSource();
  void deleteSource(unsigned source);

  /// The clip's buffer on this device, uploaded on first use and kept in clip.deviceCache; 0 when
  /// the upload fails (one error line).
  unsigned bufferFor(SoundClip& clip, Log& log);

  /// Plays buffer from its start on source.
  void start(unsigned source, unsigned buffer, const AlVoiceParams& params);
  void update(unsigned source, const AlVoiceParams& params);
  void setPaused(unsigned source, bool paused);
  /// Stops and detaches the buffer, so the clip may be freed.
  void stop(unsigned source);
  AlSourceState state(unsigned source) const;
  /// Seconds into the buffer.
  float offset(unsigned source) const;

 private:
  AlDevice() = default;
  void apply(unsigned source, const AlVoiceParams& params);

  struct Handles;
  std::unique_ptr<Handles> handles_;
  std::string name_;
  bool floatFormats_ = false;
  bool perSourceDistanceModel_ = false;
};

}  // namespace pz
