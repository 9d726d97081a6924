/*
 * Decodes sound files through libsndfile into interleaved PCM in memory, and wraps samples a
 * caller already holds as clips. Loading checks the header, picks 16-bit or float storage from the
 * file's encoding, reads chunk by chunk to the end and hands the samples to the matching factory.
 * Both factories go through one shape check and return null when it fails, so a clip's frame count
 * comes from the samples really held, not from the header.
 */
#include "engine/audio/sound_clip.h"

#include <sndfile.h>

#include "engine/platform/log.h"

namespace pz {

namespace {

struct SndFileCloser {
  // unique_ptr skips its deleter for a null handle, so a failed open never reaches sf_close.
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

// The mask keeps just the encoding bits. Vorbis has its own, so an OGG Vorbis file counts as not
// float and decodes to 16 bits.
bool isFloatEncoding(int format) {
  const int sub = format & SF_FORMAT_SUBMASK;
  return sub == SF_FORMAT_FLOAT || sub == SF_FORMAT_DOUBLE;
}

/// Reads every frame in chunks: the header's frame count is not trusted for the allocation, since a
/// broken header can claim far more than the file holds.
template <class Sample, class ReadFn>
std::vector<Sample> readAll(SNDFILE* sf, int channels, sf_count_t& framesRead, ReadFn read) {
  constexpr sf_count_t kChunkFrames = 16384;
  const auto perFrame = static_cast<std::size_t>(channels);
  std::vector<Sample> samples;
  framesRead = 0;
  // Full chunks land exactly on the cap: 2048 stereo chunks of 32768 samples make 67108864, so the
  // result cannot exceed it.
  while (samples.size() < SoundClip::kMaxSamples) {
    samples.resize(samples.size() + static_cast<std::size_t>(kChunkFrames) * perFrame);
    // Recomputed each round, since the resize may have moved the buffer.
    Sample* at = samples.data() + static_cast<std::size_t>(framesRead) * perFrame;
    const sf_count_t n = read(sf, at, kChunkFrames);
    framesRead += n > 0 ? n : 0;
    // Drops the part of the chunk that was not filled: a first stereo read of 100 frames leaves
    // 200 samples.
    samples.resize(static_cast<std::size_t>(framesRead) * perFrame);
    if (n < kChunkFrames) break;
  }
  return samples;
}

}  // namespace

// The channel test comes first, so the modulo cannot divide by zero. Three stereo samples are
// refused as a broken frame.
bool SoundClip::validShape(int channels, int sampleRate, std::size_t sampleCount) {
  return (channels == 1 || channels == 2) && sampleRate > 0 && sampleCount > 0 &&
         sampleCount % static_cast<std::size_t>(channels) == 0 && sampleCount <= kMaxSamples;
}

std::shared_ptr<SoundClip> SoundClip::fromInt16(std::string name, int channels, int sampleRate,
                                                std::vector<std::int16_t> samples) {
  if (!validShape(channels, sampleRate, samples.size())) return nullptr;
  std::shared_ptr<SoundClip> clip(new SoundClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->format_ = SampleFormat::Int16;
  // Must be read before the move below empties samples; the shape check made the division exact.
  clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
  clip->int16_ = std::move(samples);
  return clip;
}

std::shared_ptr<SoundClip> SoundClip::fromFloat(std::string name, int channels, int sampleRate,
                                                std::vector<float> samples) {
  if (!validShape(channels, sampleRate, samples.size())) return nullptr;
  std::shared_ptr<SoundClip> clip(new SoundClip());
  clip->name_ = std::move(name);
  clip->channels_ = channels;
  clip->sampleRate_ = sampleRate;
  clip->format_ = SampleFormat::Float32;
  clip->frames_ = samples.size() / static_cast<std::size_t>(channels);
  clip->float_ = std::move(samples);
  return clip;
}

std::shared_ptr<SoundClip> SoundClip::load(const std::filesystem::path& file, Log& log, std::string name) {
  if (name.empty()) name = file.stem().string();
  const auto fail = [&](const std::string& why) {
    log.error("sound: " + file.string() + ": " + why);
    return std::shared_ptr<SoundClip>();
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return fail("no such sound file");

  // libsndfile wants the format field zero when it opens a file for reading.
  SF_INFO info{};
  SndFilePtr sf(sf_open(file.c_str(), SFM_READ, &info));
  if (!sf) return fail(std::string("not a sound file (") + sf_strerror(nullptr) + ")");
  if (info.channels != 1 && info.channels != 2)
    return fail("has " + std::to_string(info.channels) + " channels; only mono and stereo are played");
  if (info.samplerate <= 0) return fail("has no sample rate");
  if (info.frames <= 0) return fail("holds no samples");
  // Divides the cap instead of multiplying the claimed frame count, which could overflow; stereo
  // allows 33554432 frames.
  if (static_cast<std::size_t>(info.frames) > kMaxSamples / static_cast<std::size_t>(info.channels))
    return fail("is too long to keep in memory");

  // Float files stay float so quiet detail is not rounded away; everything else decodes to 16 bits.
  std::shared_ptr<SoundClip> clip;
  sf_count_t got = 0;
  if (isFloatEncoding(info.format)) {
    std::vector<float> samples = readAll<float>(sf.get(), info.channels, got, sf_readf_float);
    clip = fromFloat(name, info.channels, info.samplerate, std::move(samples));
  } else {
    std::vector<std::int16_t> samples = readAll<std::int16_t>(sf.get(), info.channels, got, sf_readf_short);
    clip = fromInt16(name, info.channels, info.samplerate, std::move(samples));
  }
  if (got <= 0 || !clip) return fail(std::string("cannot decode the samples (") + sf_strerror(sf.get()) + ")");
  // A truncated file still plays what it holds; say so, since it is an authoring fault.
  if (got < info.frames)
    log.error("sound: " + file.string() + ": truncated, playing the " + std::to_string(got) + " of " +
              std::to_string(info.frames) + " frames it holds");
  return clip;
}

}  // namespace pz
