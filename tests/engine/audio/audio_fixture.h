#pragma once
// A headless engine with only the sound system, over a scratch data folder, and small writers of
// sound files made with libsndfile.

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/register.h"
#include "engine/core/engine.h"

namespace pz::test {

/// Writes a sine tone of the given length with libsndfile; format is SF_FORMAT_WAV | SF_FORMAT_PCM_16
/// and the like. False when this libsndfile cannot write the format.
inline bool writeTone(const std::filesystem::path& file, float seconds, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                      int channels = 1, int rate = 22050) {
  std::filesystem::create_directories(file.parent_path());
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = format;
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sf) return false;
  const auto frames = static_cast<std::size_t>(std::lround(seconds * rate));
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
          0.5f * std::sin(float(i) * 0.05f * float(c + 1));
  const sf_count_t written = sf_writef_float(sf, samples.data(), static_cast<sf_count_t>(frames));
  sf_close(sf);
  return written == static_cast<sf_count_t>(frames);
}

inline void writeText(const std::filesystem::path& file, const std::string& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

inline int errorLines(const Log& log) {
  return static_cast<int>(std::count_if(log.recent().begin(), log.recent().end(),
                                        [](const std::string& l) { return l.starts_with("[error]"); }));
}

struct AudioFixture {
  static constexpr float kFrame = 1.0f / 60;
  std::filesystem::path dir;
  std::unique_ptr<Engine> engine;
  AudioSystem* audio = nullptr;

  explicit AudioFixture(AudioOutput output = AudioOutput::Automatic, int maxVoices = AudioSystem::kDefaultMaxVoices) {
    static std::atomic<int> counter{0};
    registerAudioComponents();
    dir = std::filesystem::temp_directory_path() /
          ("pz-audio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "data/sounds");
    EngineConfig c;
    c.headless = true;
    c.frameTime = kFrame;
    c.dataPath = dir / "data";
    c.persistentDataPath = dir / "save";
    c.seed = 3;
    c.echoLog = false;
    engine = std::make_unique<Engine>(c);
    audio = &engine->emplace<AudioSystem>(*engine, output, maxVoices);
  }
  ~AudioFixture() {
    engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path sound(const std::string& file) const { return dir / "data/sounds" / file; }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) engine->runFrame(kFrame);
  }
  Scene& scene() { return engine->scene(); }
  Log& log() { return engine->log(); }
  /// A tone clip in the sounds folder, loaded through the system.
  std::shared_ptr<SoundClip> tone(const std::string& name, float seconds) {
    writeTone(sound(name + ".wav"), seconds);
    return audio->clip(name);
  }
  /// A new object with a source playing nothing yet.
  AudioSource& source(const std::string& name, std::shared_ptr<SoundClip> clip) {
    AudioSource& s = scene().create(name).addComponent<AudioSource>();
    s.clip = std::move(clip);
    return s;
  }
};

}  // namespace pz::test
