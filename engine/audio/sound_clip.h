#pragma once
// SoundClip: one decoded sound, as plain PCM in memory. The sound system uploads it to the audio
// device lazily and keeps the device copy in deviceCache.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pz {

class Log;

/// How the samples of a clip are stored.
enum class SampleFormat { Int16, Float32 };

class SoundClip {
 public:
  /// Longest clip accepted from a file, in samples over all channels (about 11 minutes of
  /// 48 kHz stereo); longer files are refused rather than filling memory.
  static constexpr std::size_t kMaxSamples = std::size_t{64} << 20;

  /// A clip of 16-bit samples, channels interleaved. Null when channels is not 1 or 2, the rate is
  /// not positive or samples is not a whole number of frames.
  static std::shared_ptr<SoundClip> fromInt16(std::string name, int channels, int sampleRate,
                                              std::vector<std::int16_t> samples);
  /// The same for float samples in [-1, 1].
  static std::shared_ptr<SoundClip> fromFloat(std::string name, int channels, int sampleRate,
                                              std::vector<float> samples);

  /// Decodes a WAV or OGG file (anything libsndfile reads). A file that is missing, is not a sound,
  /// has more than two channels or no samples gives one error line on log and null. name defaults
  /// to the file's stem.
  static std::shared_ptr<SoundClip> load(const std::filesystem::path& file, Log& log, std::string name = {});

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }      ///< 1 mono, 2 stereo
  int sampleRate() const { return sampleRate_; }  ///< frames per second
  SampleFormat format() const { return format_; }
  std::size_t frameCount() const { return frames_; }  ///< samples per channel
  /// Length in seconds at pitch 1.
  float length() const { return sampleRate_ > 0 ? static_cast<float>(double(frames_) / sampleRate_) : 0.0f; }

  /// Interleaved samples; only the vector that matches format() holds data.
  const std::vector<std::int16_t>& int16Samples() const { return int16_; }
  const std::vector<float>& floatSamples() const { return float_; }

  /// Slot for the sound system's uploaded copy; owned and interpreted by it.
  std::shared_ptr<void> deviceCache;

 private:
  SoundClip() = default;
  static bool validShape(int channels, int sampleRate, std::size_t sampleCount);

  std::string name_;
  int channels_ = 1;
  int sampleRate_ = 0;
  SampleFormat format_ = SampleFormat::Int16;
  std::size_t frames_ = 0;
  std::vector<std::int16_t> int16_;
  std::vector<float> float_;
};

}  // namespace pz
