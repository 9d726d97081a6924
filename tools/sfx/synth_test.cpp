/*
 * Exercises note names, recipe parsing and rendering through the three public functions alone,
 * mostly with recipes written inline. Small helpers boil a rendered sound down to one figure, its
 * peak, mean or roughness, so that most rendering checks test a property of the sound instead of
 * stored samples. The last test turns from inline text to the .sfx files in the directory that the
 * PZ_SOUND_RECIPES macro must name at build time.
 */
#include "synth.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace pz::sfx;

std::vector<float> renderText(const std::string& text) { return render(parseRecipe(text, "t.sfx")); }

double peakOf(const std::vector<float>& s) {
  double peak = 0.0;
  for (float v : s) peak = std::max(peak, std::abs(static_cast<double>(v)));
  return peak;
}

// Needs at least one sample: an empty sound gives 0/0, a NaN, which then fails the EXPECT_LT
// checks made on it.
double meanOf(const std::vector<float>& s) {
  double sum = 0.0;
  for (float v : s) sum += v;
  return sum / static_cast<double>(s.size());
}

/// Mean squared step between neighbouring samples: large for bright sounds, small for dull ones.
double roughness(const std::vector<float>& s) {
  double sum = 0.0;
  for (std::size_t i = 1; i < s.size(); ++i) sum += (s[i] - s[i - 1]) * (s[i] - s[i - 1]);
  return sum / static_cast<double>(s.size());
}

TEST(SfxNotes, NamesGiveEqualTemperedPitches) {
  struct Case {
    const char* name;
    double hz;
  };
  // The octave digit belongs to the letter, before the accidental is applied: Cb4 is C4 lowered a
  // semitone, which lands on B3 and not on B4.
  const Case cases[] = {{"A4", 440.0},     {"A3", 220.0},    {"C4", 261.6256},  {"C#4", 277.1826},
                        {"Db4", 277.1826}, {"B3", 246.9417}, {"Cb4", 246.9417}, {"G2", 97.9989}};
  for (const Case& c : cases) {
    const auto hz = noteFrequency(c.name);
    // An assertion, not an expectation, because the next line dereferences the optional.
    ASSERT_TRUE(hz) << c.name;
    EXPECT_NEAR(*hz, c.hz, 0.001) << c.name;
  }
  for (const char* bad : {"H4", "A", "a4", "A#", "A10", "A#b4", ""}) {
    EXPECT_FALSE(noteFrequency(bad)) << bad;
  }
}

TEST(SfxRecipe, RefusesBadRecipesWithTheLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"voice sine\n", "sets no 'length'"},
      {"length 1\n", "has no 'voice'"},
      {"length 1\nvoice organ\n", "t.sfx:2: unknown wave 'organ'"},
      {"length 1\nvoice sine\nfreq 440 -> \n", "t.sfx:3: '->' needs an end value"},
      {"length 1\nvoice sine\nfreq 0\n", "t.sfx:3: freq: 0 is outside"},
      {"length 1\nvoice sine\nfreq loud\n", "t.sfx:3: 'loud' is not a number"},
      {"length 1\nvoice sine\nenv 0.1 0.2\n", "t.sfx:3: expected 'env ATTACK HOLD RELEASE"},
      {"length 1\nvoice sine\nwobble 3\n", "t.sfx:3: unknown voice setting 'wobble'"},
      {"length 1\nfreq 440\nvoice sine\n", "t.sfx:2: unknown sound setting 'freq'"},
      {"length 100\nvoice sine\n", "t.sfx:1: length: 100 is outside"},
      {"length 1\nloop maybe\nvoice sine\n", "t.sfx:2: expected 'loop on'"},
      {"length 1\nvoice sine\nnotes 0.25 C4 H4\n", "t.sfx:3: 'H4' is not a note"},
      {"length 1\nvoice sine\nnotes 0.25 - C4\n", "t.sfx:3: '-' holds a note"},
      {"length 1\nvoice sine\nnotes 0.25 C4 . -\n", "t.sfx:3: '-' holds a note"},
  };
  for (const Case& c : cases) {
    try {
      (void)parseRecipe(c.text, "t.sfx");
      // Reached only when nothing was thrown; the loop then goes on to the remaining cases.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const RecipeError& error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
          << error.what() << " / wanted " << c.expected;
    }
  }
}

TEST(SfxRecipe, CommentsAndSharpNotesLiveTogether) {
  const Recipe recipe =
      parseRecipe("# a tune\nlength 1   # seconds\nvoice square\nnotes 0.25 C#4 - . Eb4  # two notes\n", "t.sfx");
  ASSERT_EQ(recipe.voices.size(), 1u);
  ASSERT_EQ(recipe.voices[0].notes.size(), 2u);
  // With 0.25 s steps, C#4 starts at 0 and '-' holds it for a second step, a gate of 0.5. The rest
  // '.' fills 0.5 to 0.75, so Eb4 starts at 0.75.
  EXPECT_NEAR(recipe.voices[0].notes[0].gate, 0.5, 1e-9);
  EXPECT_NEAR(recipe.voices[0].notes[1].start, 0.75, 1e-9);
}

TEST(SfxRender, LengthPeakAndNoOffset) {
  const auto samples = renderText("length 0.5\npeak 0.8\nvoice saw\nfreq 220\nenv 0.01 0.1 0.3\n");
  EXPECT_EQ(samples.size(), 22050u);
  EXPECT_NEAR(peakOf(samples), 0.8, 1e-6);
  EXPECT_LT(std::abs(meanOf(samples)), 1e-3);
  EXPECT_EQ(samples.front(), 0.0f);  // faded in and out: no click at either end
  EXPECT_NEAR(samples.back(), 0.0f, 1e-6);
}

TEST(SfxRender, SinePitchIsRight) {
  const auto samples = renderText("length 1\nvoice sine\nfreq 1000\nenv 0 1 0\n");
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    // Zero counts as positive, so a sample exactly on zero cannot make one crossing count twice.
    if ((samples[i - 1] < 0.0f) != (samples[i] < 0.0f)) ++crossings;
  }
  // A sine crosses zero twice a cycle, so 1000 Hz for one second gives 2000; the tolerance of 10
  // crossings equals 5 Hz.
  EXPECT_NEAR(crossings, 2000, 10);
}

TEST(SfxRender, NoiseFollowsItsSeedAndTheLowpassDullsIt) {
  const std::string noise = "length 0.3\nvoice noise\nenv 0 0.3 0\n";
  EXPECT_EQ(renderText("seed 5\n" + noise), renderText("seed 5\n" + noise));
  EXPECT_NE(renderText("seed 5\n" + noise), renderText("seed 6\n" + noise));
  // Both sounds use the default seed and are normalised to the same peak, so the drop in roughness
  // comes from the filter and not from a quieter result.
  const double bright = roughness(renderText(noise));
  const double dull = roughness(renderText(noise + "lowpass 500\n"));
  EXPECT_LT(dull, bright / 20.0);
}

TEST(SfxRender, LoopWrapsItsTailToTheStart) {
  // A note that rings past the end of a loop must be heard at the loop's start.
  const auto samples = renderText("length 1\nloop on\nvoice sine\nfreq 300\nstart 0.9\nenv 0 0.3 0\n");
  ASSERT_EQ(samples.size(), 44100u);
  double startEnergy = 0.0;
  // The note runs from 0.9 to 1.2 s, so 0.2 s of it wraps round. The first 4410 samples cover 0.1
  // s, which would be silent without the wrap.
  for (std::size_t i = 0; i < 4410; ++i) startEnergy += samples[i] * samples[i];
  EXPECT_GT(startEnergy, 100.0);
}

TEST(SfxContent, EveryRecipeRendersCleanly) {
  namespace fs = std::filesystem;
  int recipes = 0;
  for (const auto& entry : fs::directory_iterator(PZ_SOUND_RECIPES)) {
    if (entry.path().extension() != ".sfx") continue;
    ++recipes;
    std::ifstream in(entry.path());
    std::ostringstream text;
    text << in.rdbuf();
    // A faulty recipe throws out of the test here, so the files after it go unchecked in that run.
    const Recipe recipe = parseRecipe(text.str(), entry.path().string());
    const auto samples = render(recipe);
    const std::string name = entry.path().stem().string();
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(recipe.length * sampleRate))) << name;
    EXPECT_LE(peakOf(samples), 0.95) << name;
    EXPECT_GT(peakOf(samples), 0.3) << name;
    EXPECT_LT(std::abs(meanOf(samples)), 2e-3) << name;
  }
  // Without this, a directory holding no recipes would pass with nothing checked.
  EXPECT_GT(recipes, 0);
}

}  // namespace
