// Decoding sound files into clips, and finding clips by name and by resource path.
#include <gtest/gtest.h>

#include "audio_fixture.h"

namespace pz::test {
namespace {

// Half a second at the writer's default rate of 22050 gives 11025 frames, and with one channel the
// sample count is the same. The samples stay 16-bit integers, so the check below divides by 32768
// to compare with the sine.
TEST(SoundClip, LoadsA16BitMonoWav) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.sound("beep.wav"), 0.5f));
  auto clip = SoundClip::load(f.sound("beep.wav"), f.log());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_EQ(clip->format(), SampleFormat::Int16);
  EXPECT_EQ(clip->frameCount(), 11025u);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  ASSERT_EQ(clip->int16Samples().size(), 11025u);
  // The tone is 0.5 × sin(0.05 i): sample 10 is 0.5 × sin(0.5) ≈ 0.2397 of full scale.
  EXPECT_NEAR(clip->int16Samples()[10] / 32768.0, 0.5 * std::sin(0.5), 1e-3);
  EXPECT_EQ(errorLines(f.log()), 0);
}

// A frame holds one sample per channel: 0.25 s at 44100 is 11025 frames but 22050 floats. The
// length must come from the frames, or a stereo clip would seem twice as long. The third argument
// replaces the name otherwise taken from the file stem.
TEST(SoundClip, FloatFilesStayFloatAndStereoKeepsBothChannels) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.sound("wide.wav"), 0.25f, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100));
  auto clip = SoundClip::load(f.sound("wide.wav"), f.log(), "wide one");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "wide one");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->format(), SampleFormat::Float32);
  EXPECT_EQ(clip->frameCount(), 11025u);
  EXPECT_EQ(clip->floatSamples().size(), 2 * 11025u);
  EXPECT_NEAR(clip->length(), 0.25f, 1e-6);
  // Interleaved: frame 10's right channel is 0.5 × sin(10 × 0.1).
  EXPECT_NEAR(clip->floatSamples()[21], 0.5 * std::sin(1.0), 1e-6);
}

TEST(SoundClip, LoadsOgg) {
  AudioFixture f;
  // Vorbis support depends on how libsndfile was built, so a failed write skips the test rather
  // than failing it.
  if (!writeTone(f.sound("hum.ogg"), 0.5f, SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, 44100))
    GTEST_SKIP() << "this libsndfile cannot write Ogg Vorbis";
  auto clip = SoundClip::load(f.sound("hum.ogg"), f.log());
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
}

TEST(SoundClip, AFileThatIsNotASoundGivesAnErrorLineAndNull) {
  struct Case {
    const char* what;
    const char* file;
    std::string bytes;
  };
  // The explicit length of 16 keeps the zero bytes; built from the bare literal, the string would
  // end at the first of them. The picture case below needs its length for the same reason.
  const std::string wavHeaderOnly = std::string("RIFF\x24\x00\x00\x00WAVEfmt ", 16);
  const std::vector<Case> cases = {
      {"plain text", "notes.wav", "this is not a sound at all, just words\n"},
      {"an empty file", "empty.wav", ""},
      {"a bare WAV header", "header.wav", wavHeaderOnly},
      {"a PNG picture", "picture.wav", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"random bytes", "noise.ogg", std::string(4096, '\xa5')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case starts with an empty log, so the count of one error line belongs
    // to this file alone.
    AudioFixture f;
    writeText(f.sound(c.file), c.bytes);
    EXPECT_EQ(SoundClip::load(f.sound(c.file), f.log()), nullptr);
    EXPECT_EQ(errorLines(f.log()), 1);
    EXPECT_TRUE(f.log().contains(c.file)) << "the error names the file";
  }
}

// The empty and the six-channel file are valid WAV files that libsndfile writes without complaint,
// hence the asserts. It is the clip loader that refuses them, with one error line each, as for the
// missing file.
TEST(SoundClip, RefusesMissingFilesSoundsWithoutSamplesAndSurroundSound) {
  AudioFixture f;
  EXPECT_EQ(SoundClip::load(f.sound("nowhere.wav"), f.log()), nullptr);
  ASSERT_TRUE(writeTone(f.sound("silent.wav"), 0.0f));
  EXPECT_EQ(SoundClip::load(f.sound("silent.wav"), f.log()), nullptr);
  ASSERT_TRUE(writeTone(f.sound("surround.wav"), 0.1f, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 6));
  EXPECT_EQ(SoundClip::load(f.sound("surround.wav"), f.log()), nullptr);
  EXPECT_EQ(errorLines(f.log()), 3);
}

TEST(SoundClip, ATruncatedFilePlaysWhatItHolds) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.sound("cut.wav"), 1.0f));
  // At 2 bytes a sample, 11025 samples are half of the 22050 written, while the header still
  // promises a full second. The length must therefore follow what was read, giving about 0.5 s.
  std::filesystem::resize_file(f.sound("cut.wav"), 44 + 2 * 11025);  // the header and half the samples
  auto clip = SoundClip::load(f.sound("cut.wav"), f.log());
  ASSERT_TRUE(clip);
  EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
  EXPECT_LE(errorLines(f.log()), 1) << "at most a line saying it was cut short";
}

// The factories return null for bad shapes. Four samples on 2 channels make two whole frames,
// three leave half a frame over; no samples, a rate of zero and four channels are refused too.
TEST(SoundClip, FactoriesRefuseShapesThatCannotPlay) {
  EXPECT_TRUE(SoundClip::fromInt16("ok", 2, 8000, std::vector<std::int16_t>(4)));
  EXPECT_FALSE(SoundClip::fromInt16("odd", 2, 8000, std::vector<std::int16_t>(3))) << "half a stereo frame";
  EXPECT_FALSE(SoundClip::fromInt16("none", 1, 8000, {}));
  EXPECT_FALSE(SoundClip::fromFloat("rate", 1, 0, std::vector<float>(4)));
  EXPECT_FALSE(SoundClip::fromFloat("quad", 4, 8000, std::vector<float>(8)));
}

TEST(SoundLookup, ClipsAreFoundByNameAndKept) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.sound("click.wav"), 0.1f));
  auto a = f.audio->clip("click");
  ASSERT_TRUE(a);
  // Comparing the shared pointers tests for the same clip object, not for equal sound.
  EXPECT_EQ(f.audio->clip("click"), a) << "loaded once, then cached by name";
  EXPECT_EQ(a->name(), "click");
}

// The two lengths tell which file was taken: 0.1 s for the .wav, 0.3 s for the .ogg. Writing WAV
// data under the .ogg name avoids a need for Vorbis, and works because the format is read from the
// content and not from the extension.
TEST(SoundLookup, FallsBackToOggAndPrefersWav) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.sound("both.wav"), 0.1f));
  ASSERT_TRUE(writeTone(f.sound("both.ogg"), 0.3f, SF_FORMAT_WAV | SF_FORMAT_PCM_16));  // a WAV under .ogg
  ASSERT_TRUE(writeTone(f.sound("only.ogg"), 0.3f, SF_FORMAT_WAV | SF_FORMAT_PCM_16));
  ASSERT_TRUE(f.audio->clip("both"));
  EXPECT_NEAR(f.audio->clip("both")->length(), 0.1f, 1e-4);
  ASSERT_TRUE(f.audio->clip("only"));
  EXPECT_NEAR(f.audio->clip("only")->length(), 0.3f, 1e-4);
}

// With or without the prefix the path leads to the same cached clip as the plain name. A resource
// that does not exist gives null and a log line with its name.
TEST(SoundLookup, ResourcePathsDropTheSoundPrefix) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.sound("putonitem.wav"), 0.2f));
  auto byPath = f.audio->loadResource("Sound/putonitem");
  ASSERT_TRUE(byPath);
  EXPECT_EQ(byPath, f.audio->clip("putonitem"));
  EXPECT_EQ(f.audio->loadResource("putonitem"), byPath);
  EXPECT_EQ(f.audio->loadResource("Sound/nothing"), nullptr);
  EXPECT_TRUE(f.log().contains("nothing"));
}

// Six failing lookups give two error lines, so a failure is remembered by name like a success.
// Otherwise a sound asked for each frame would flood the log.
TEST(SoundLookup, AMissingOrBrokenSoundIsReportedOnce) {
  AudioFixture f;
  writeText(f.sound("broken.wav"), "garbage");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(f.audio->clip("absent"), nullptr);
    EXPECT_EQ(f.audio->clip("broken"), nullptr);
  }
  EXPECT_EQ(errorLines(f.log()), 2);
}

// The file really exists one level above the sounds folder, so null comes from refusing the name
// and not from a failed search. The absolute path is tried as well because joining it to a folder
// with std::filesystem would discard the folder.
TEST(SoundLookup, NamesCannotLeaveTheSoundsFolder) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.dir / "data/secret.wav", 0.1f));
  EXPECT_EQ(f.audio->clip("../secret"), nullptr);
  EXPECT_EQ(f.audio->clip((f.dir / "data/secret").string()), nullptr);
  EXPECT_EQ(f.audio->clip(""), nullptr);
  EXPECT_EQ(errorLines(f.log()), 3);
}

// Follows a sound from scene text to a playing source: the name in the JSON resolves to the same
// cached clip that a direct lookup gives, and the numeric rolloff mode 1 reads back as Linear.
TEST(SoundLookup, ContentSoundReferencesGoThroughTheSystem) {
  AudioFixture f;
  ASSERT_TRUE(writeTone(f.sound("throw.wav"), 0.4f));
  writeText(f.dir / "data/scenes/Worlds/Noise.json", R"({"objects": [
    {"name": "thrower", "components": [
      {"kind": "AudioSource", "clip": {"sound": "throw"}, "volume": 2, "pitch": 1.5, "loop": true,
       "playOnAwake": true, "minDistance": 0, "rolloffMode": 1, "spatialBlend": 1}]}]})");
  f.engine->loadScene("Worlds/Noise");
  f.frames(1);
  GameObject* thrower = f.scene().find("thrower");
  ASSERT_NE(thrower, nullptr) << f.log().recent().back();
  auto* s = thrower->getComponent<AudioSource>();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->clip, f.audio->clip("throw"));
  EXPECT_FLOAT_EQ(s->volume, 2.0f);
  EXPECT_FLOAT_EQ(s->pitch, 1.5f);
  EXPECT_TRUE(s->loop);
  EXPECT_FLOAT_EQ(s->minDistance, 0.0f);
  EXPECT_EQ(s->rolloffMode, AudioRolloffMode::Linear);
  EXPECT_TRUE(s->isPlaying()) << "playOnAwake starts it when the scene is built";
}

// A bad sound reference must not throw out of the load or the frame. The log has to name both the
// scene file and the sound, so an author can find the entry.
TEST(SoundLookup, AnUnknownSoundInContentIsAnAuthoringFault) {
  AudioFixture f;
  writeText(f.dir / "data/scenes/Worlds/Bad.json", R"({"objects": [
    {"name": "a", "components": [{"kind": "AudioSource", "clip": {"sound": "nope"}}]}]})");
  f.engine->loadScene("Worlds/Bad");
  f.frames(1);
  EXPECT_TRUE(f.log().contains("Bad.json"));
  EXPECT_TRUE(f.log().contains("nope"));
}

}  // namespace
}  // namespace pz::test
