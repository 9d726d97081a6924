// The OpenAL path, on OpenAL Soft's null device (ALSOFT_DRIVERS=null unless the run sets another
// driver), so the tests neither need nor use a sound card. Its voices play in real time, so these
// tests check state changes, not when sounds end.
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace pz::test {
namespace {

/// Chooses OpenAL Soft's null driver before any device opens, leaving a driver the run chose alone.
inline AudioOutput nullDriver() {
  ::setenv("ALSOFT_DRIVERS", "null", 0);
  return AudioOutput::Device;
}

struct DeviceFixture : AudioFixture {
  DeviceFixture(int voices = AudioSystem::kDefaultMaxVoices) : AudioFixture(nullDriver(), voices) {}
};

constexpr const char* kNoDevice = "no OpenAL device here, not even the null one";

TEST(AudioDevice, PlaysStopsAndPausesThroughOpenAL) {
  DeviceFixture f;
  if (!f.audio->hasDevice()) GTEST_SKIP() << kNoDevice;
  AudioSource& s = f.source("a", f.tone("beep", 5.0f));
  s.spatialBlend = 1;
  s.minDistance = 0;
  s.play();
  f.frames(3);
  EXPECT_TRUE(s.isPlaying());
  s.pause();
  EXPECT_TRUE(s.isPaused());
  f.frames(2);
  EXPECT_TRUE(s.isPaused()) << "a paused OpenAL source is not taken for a finished one";
  s.unPause();
  f.frames(1);
  EXPECT_TRUE(s.isPlaying());
  s.stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_EQ(f.log().contains("[error]"), false);
}

TEST(AudioDevice, PlaysFloatAndStereoClips) {
  DeviceFixture f;
  if (!f.audio->hasDevice()) GTEST_SKIP() << kNoDevice;
  ASSERT_TRUE(writeTone(f.sound("wide.wav"), 2.0f, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100));
  AudioSource& s = f.source("a", f.audio->clip("wide"));
  s.volume = 2;  // clamped for OpenAL, never an OpenAL error
  s.pitch = -3;  // likewise
  s.play();
  f.frames(2);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(f.log().contains("[error]"));
}

TEST(AudioDevice, AShortClipEndsInRealTime) {
  DeviceFixture f;
  if (!f.audio->hasDevice()) GTEST_SKIP() << kNoDevice;
  AudioSource& s = f.source("a", f.tone("tick", 0.05f));
  s.play();
  for (int i = 0; i < 200 && s.isPlaying(); ++i) {
    usleep(10000);
    f.frames(1);
  }
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioDevice, VoiceStealingWorksOnTheDevice) {
  DeviceFixture f(2);
  if (!f.audio->hasDevice()) GTEST_SKIP() << kNoDevice;
  auto clip = f.tone("beep", 5.0f);
  AudioSource& a = f.source("a", clip);
  AudioSource& b = f.source("b", clip);
  AudioSource& c = f.source("c", clip);
  a.play();
  b.play();
  c.play();
  f.frames(1);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  EXPECT_TRUE(c.isPlaying());
}

TEST(AudioDevice, ClipsMayOutliveTheEngine) {
  std::shared_ptr<SoundClip> kept;
  {
    DeviceFixture f;
    if (!f.audio->hasDevice()) GTEST_SKIP() << kNoDevice;
    kept = f.tone("beep", 1.0f);
    AudioSource& s = f.source("a", kept);
    s.play();
    f.frames(2);
  }
  ASSERT_TRUE(kept);
  // A second engine, and device, plays the same clip again: it is uploaded anew.
  DeviceFixture g;
  AudioSource& s = g.source("a", kept);
  s.play();
  g.frames(1);
  EXPECT_TRUE(s.isPlaying());
  kept.reset();
}

TEST(AudioDevice, TwoEnginesInOneProcessKeepTheirOwnContexts) {
  DeviceFixture f, g;
  if (!f.audio->hasDevice()) GTEST_SKIP() << kNoDevice;
  if (!g.audio->hasDevice()) GTEST_SKIP() << kNoDevice;
  auto clip = f.tone("beep", 5.0f);
  AudioSource& a = f.source("a", clip);
  AudioSource& b = g.source("b", clip);
  a.play();
  b.play();
  f.frames(2);
  g.frames(2);
  EXPECT_TRUE(a.isPlaying());
  EXPECT_TRUE(b.isPlaying());
  EXPECT_FALSE(f.log().contains("[error]"));
  EXPECT_FALSE(g.log().contains("[error]"));
}

}  // namespace
}  // namespace pz::test
