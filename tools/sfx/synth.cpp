/*
 * Parses a sound recipe from text and renders it to samples. Settings before the first "voice"
 * line belong to the whole sound, later ones to the latest voice; a fault throws a RecipeError
 * with file and line. Rendering turns each voice into timed events, sums their oscillators,
 * filters the sum and adds it to a shared mix. Echo, the wrap of a loop or the fades of a
 * one-shot, and the scaling to the wanted peak follow in that order. Randomness comes from the
 * recipe's seed, so the same recipe gives the same noise each time.
 */
#include "synth.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

namespace pz::sfx {
namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;
constexpr double maxLength = 30.0;   // seconds; longer is surely a slip
constexpr double maxEchoTail = 3.0;  // seconds of echo kept past the last voice

// ---------------------------------------------------------------- parsing

using Words = std::vector<std::string_view>;

/// Splits a line into words; a word that begins with '#' starts a comment ("C#4" is a word).
Words splitWords(std::string_view line) {
  Words out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    const std::size_t begin = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    out.push_back(line.substr(begin, i - begin));
  }
  return out;
}

/// Quotes text from a recipe for a message: bytes that are not printable ASCII become '?'.
std::string printable(std::string_view text) {
  std::string out(text.substr(0, 60));
  for (char& c : out) {
    if (c < ' ' || c > '~') c = '?';
  }
  return out;
}

/// Reads one recipe line by line, with the file name and line number for every error.
class LineReader {
 public:
  // The word list must not be empty, because key() reads its first entry; parseRecipe skips blank
  // lines for this reason. The name and the words are views, so the recipe text must outlive the
  // reader.
  LineReader(std::string_view fileName, int line, Words words)
      : fileName_(fileName), line_(line), words_(std::move(words)) {}

  [[noreturn]] void fail(const std::string& message) const {
    std::ostringstream out;
    out << fileName_ << ':' << line_ << ": " << message;
    throw RecipeError(out.str());
  }

  [[nodiscard]] std::string_view key() const { return words_[0]; }
  // Counts the words after the key, and word(i) is shifted in the same way: for "amp 0.5" count()
  // is 1 and word(0) is "0.5".
  [[nodiscard]] std::size_t count() const { return words_.size() - 1; }
  [[nodiscard]] std::string_view word(std::size_t i) const { return words_[i + 1]; }

  void expectCount(std::size_t low, std::size_t high, const char* shape) const {
    if (count() < low || count() > high) fail(std::string("expected '") + shape + "'");
  }

  // The whole word has to be a number, so "2s" is refused, and both limits are allowed values.
  [[nodiscard]] double number(std::size_t i, double low, double high) const {
    const std::string_view text = word(i);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) {
      fail("'" + printable(text) + "' is not a number");
    }
    if (value < low || value > high) {
      std::ostringstream out;
      out << key() << ": " << text << " is outside " << low << " to " << high;
      fail(out.str());
    }
    return value;
  }

  /// "X" or "X -> Y [over T] [lin]", the value limits applying to X and Y.
  [[nodiscard]] Sweep sweep(double low, double high) const {
    if (count() < 1) fail(std::string("expected '") + printable(key()) + " X [-> Y [over T] [lin]]'");
    Sweep sweep;
    sweep.from = number(0, low, high);
    // Without "->" the end equals the start, which makes the sweep a constant.
    sweep.to = sweep.from;
    std::size_t i = 1;
    if (i < count() && word(i) == "->") {
      if (i + 1 >= count()) fail("'->' needs an end value");
      sweep.to = number(i + 1, low, high);
      i += 2;
    }
    if (i < count() && word(i) == "over") {
      if (i + 1 >= count()) fail("'over' needs a time in seconds");
      // A time of 0, like a missing "over", makes sweepAt use the default length its caller
      // passes.
      sweep.over = number(i + 1, 0.0, maxLength);
      i += 2;
    }
    if (i < count() && word(i) == "lin") {
      sweep.linear = true;
      ++i;
    }
    // Each part above moves i past what it read, so a word left here is out of place. "440 -> 220
    // over 0.5 lin" takes i through 1, 3, 5 and 6, which is the count.
    if (i != count()) fail("unexpected '" + printable(word(i)) + "'");
    return sweep;
  }

 private:
  std::string_view fileName_;
  int line_;
  Words words_;
};

std::optional<Wave> parseWave(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, Wave>, 7> waves{{
      {"sine", Wave::sine},
      {"triangle", Wave::triangle},
      {"square", Wave::square},
      {"saw", Wave::saw},
      {"noise", Wave::noise},
      {"brown", Wave::brown},
      {"crackle", Wave::crackle},
  }};
  for (const auto& [text, wave] : waves) {
    if (text == name) return wave;
  }
  return std::nullopt;
}

void readSoundKey(const LineReader& in, Recipe& recipe) {
  const std::string_view key = in.key();
  if (key == "length") {
    in.expectCount(1, 1, "length SECONDS");
    recipe.length = in.number(0, 0.01, maxLength);
  } else if (key == "seed") {
    in.expectCount(1, 1, "seed N");
    // The upper limit is the largest 32-bit value, so the cast cannot overflow; a fraction is
    // dropped.
    recipe.seed = static_cast<std::uint32_t>(in.number(0, 0, 4294967295.0));
  } else if (key == "peak") {
    in.expectCount(1, 1, "peak 0..1");
    recipe.peak = in.number(0, 0.05, 1.0);
  } else if (key == "loop") {
    in.expectCount(1, 1, "loop on|off");
    if (in.word(0) != "on" && in.word(0) != "off") in.fail("expected 'loop on' or 'loop off'");
    recipe.loop = in.word(0) == "on";
  } else if (key == "echo") {
    in.expectCount(2, 2, "echo DELAY FEEDBACK");
    recipe.echoDelay = in.number(0, 0.01, 2.0);
    // Feedback below 1 makes each repeat quieter than the last and keeps the logarithm in echoTail
    // away from zero.
    recipe.echoFeedback = in.number(1, 0.0, 0.95);
  } else {
    in.fail("unknown sound setting '" + printable(key) +
            "' (length, seed, peak, loop, echo, or 'voice WAVE' to start a voice)");
  }
}

/// Appends "notes STEP tokens…" to the voice's tune; `cursor` is where the next note starts.
void readNotes(const LineReader& in, Voice& voice, double& cursor) {
  if (in.count() < 2) in.fail("expected 'notes STEP NOTE…' (NOTE like C4, F#3, Bb2, '-' or '.')");
  const double step = in.number(0, 0.01, 4.0);
  for (std::size_t i = 1; i < in.count(); ++i) {
    const std::string_view token = in.word(i);
    if (token == "-") {
      // A hold must follow a note or another hold directly. With a step of 0.2, "C4 - . -" fails
      // at the last word: the note sounds until 0.4 but the cursor is at 0.6. The 1e-9 allows for
      // rounding in the added steps.
      if (voice.notes.empty() || voice.notes.back().start + voice.notes.back().gate < cursor - 1e-9) {
        in.fail("'-' holds a note, but no note sounds before it");
      }
      voice.notes.back().gate += step;
    } else if (token != ".") {
      const auto frequency = noteFrequency(token);
      if (!frequency) in.fail("'" + printable(token) + "' is not a note (like C4, F#3, Bb2)");
      // Gate and step start out equal; each '-' lengthens the gate alone, and eventsOf uses the
      // difference as extra hold.
      voice.notes.push_back({cursor, step, step, *frequency});
    }
    // A '.' is a rest simply because the cursor moves on without a note. The cursor belongs to
    // parseRecipe, so a second "notes" line continues where the first ended.
    cursor += step;
  }
}

void readVoiceKey(const LineReader& in, Voice& voice, double& noteCursor) {
  const std::string_view key = in.key();
  if (key == "start") {
    in.expectCount(1, 1, "start SECONDS");
    voice.start = in.number(0, 0.0, maxLength);
  } else if (key == "amp") {
    in.expectCount(1, 1, "amp GAIN");
    voice.amp = in.number(0, 0.0, 10.0);
  } else if (key == "freq") {
    voice.frequency = in.sweep(1.0, 20000.0);
    // The flag matters for noise: with a frequency set, a random value is held for a whole cycle
    // instead of changing at each sample.
    voice.frequencySet = true;
  } else if (key == "env") {
    in.expectCount(3, 4, "env ATTACK HOLD RELEASE [CURVE]");
    voice.envelope.attack = in.number(0, 0.0, maxLength);
    voice.envelope.hold = in.number(1, 0.0, maxLength);
    voice.envelope.release = in.number(2, 0.0, maxLength);
    if (in.count() == 4) voice.envelope.curve = in.number(3, 0.1, 10.0);
  } else if (key == "lowpass") {
    voice.lowpass = in.sweep(10.0, 20000.0);
  } else if (key == "highpass") {
    voice.highpass = in.sweep(10.0, 20000.0);
  } else if (key == "resonance") {
    in.expectCount(1, 1, "resonance Q");
    voice.resonance = in.number(0, 0.3, 20.0);
  } else if (key == "vibrato") {
    in.expectCount(2, 2, "vibrato RATE SEMITONES");
    voice.vibratoRate = in.number(0, 0.0, 100.0);
    voice.vibratoDepth = in.number(1, 0.0, 12.0);
  } else if (key == "tremolo") {
    in.expectCount(2, 2, "tremolo RATE DEPTH");
    voice.tremoloRate = in.number(0, 0.0, 100.0);
    voice.tremoloDepth = in.number(1, 0.0, 1.0);
  } else if (key == "duty") {
    in.expectCount(1, 1, "duty 0.05..0.95");
    voice.duty = in.number(0, 0.05, 0.95);
  } else if (key == "density") {
    in.expectCount(1, 1, "density POPS_PER_SECOND");
    voice.density = in.number(0, 0.1, 5000.0);
  } else if (key == "detune") {
    in.expectCount(1, 1, "detune CENTS");
    voice.detune = in.number(0, -100.0, 100.0);
  } else if (key == "notes") {
    readNotes(in, voice, noteCursor);
  } else {
    in.fail("unknown voice setting '" + printable(key) + "'");
  }
}

// ---------------------------------------------------------------- rendering

/// Small, fast and the same everywhere (std distributions are not).
class Random {
 public:
  // This is the SplitMix64 generator. Its additions and products are meant to wrap round at 64
  // bits, and the multiplication spreads out neighbouring seeds such as the ones renderVoice
  // counts up.
  explicit Random(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}
  std::uint64_t next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  /// Uniform in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  /// Uniform in [−1, 1).
  double signedUnit() { return unit() * 2.0 - 1.0; }

 private:
  std::uint64_t state_;
};

// Gives the value at t seconds and holds the end value afterwards. The default path moves by equal
// ratios, which the ear hears as even steps: from 400 to 100 the halfway value is 200, while a
// linear sweep gives 250.
double sweepAt(const Sweep& sweep, double t, double defaultOver) {
  const double over = sweep.over > 0.0 ? sweep.over : defaultOver;
  const double x = over > 0.0 ? std::clamp(t / over, 0.0, 1.0) : 1.0;
  // The ratio and its power need two positive ends, so other sweeps go in a straight line.
  if (sweep.linear || sweep.from <= 0.0 || sweep.to <= 0.0) {
    return sweep.from + (sweep.to - sweep.from) * x;
  }
  return sweep.from * std::pow(sweep.to / sweep.from, x);
}

// The hold is passed in because notes lengthen it. With attack 0.1, hold 0.2, release 0.4 and
// curve 2, t = 0.5 lies halfway through the release and gives 0.5 squared, 0.25. Parts of length 0
// are skipped by the comparisons, so nothing is divided by zero.
double envelopeAt(const Envelope& env, double hold, double t) {
  if (t < 0.0) return 0.0;
  if (t < env.attack) return t / env.attack;
  t -= env.attack;
  if (t < hold) return 1.0;
  t -= hold;
  if (t < env.release) return std::pow(1.0 - t / env.release, env.curve);
  return 0.0;
}

/// Removes the step a naive saw or square makes at a wrap, so high notes do not buzz.
double polyBlep(double phase, double step) {
  // The correction touches just the sample on each side of the wrap. At phase 0 it returns -1,
  // which lifts the saw from -1 to 0, the middle of its jump.
  if (phase < step) {
    const double x = phase / step;
    return x + x - x * x - 1.0;
  }
  if (phase > 1.0 - step) {
    const double x = (phase - 1.0) / step;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

/// One running oscillator or noise source.
class Source {
 public:
  // Keeps a reference to the voice, which therefore has to outlive the source.
  Source(const Voice& voice, std::uint64_t seed) : voice_(voice), random_(seed) {}

  double next(double frequency) {
    // Half a cycle per sample is the highest pitch that can be represented; the cap also means one
    // subtraction is enough to wrap the phase below.
    const double step = std::min(frequency / sampleRate, 0.5);
    double out = 0.0;
    switch (voice_.wave) {
      case Wave::sine: out = std::sin(twoPi * phase_); break;
      // Runs from 1 at phase 0 down to -1 at phase 0.5 and back up.
      case Wave::triangle: out = 4.0 * std::abs(phase_ - 0.5) - 1.0; break;
      case Wave::saw: out = 2.0 * phase_ - 1.0 - polyBlep(phase_, step); break;
      case Wave::square: {
        const double duty = voice_.duty;
        // The square jumps up at phase 0 and down at the duty point. The second correction shifts
        // the phase so that its wrap falls on the duty point: with duty 0.25, phase 0.3 becomes
        // 0.05.
        out =
            (phase_ < duty ? 1.0 : -1.0) + polyBlep(phase_, step) - polyBlep(std::fmod(phase_ + 1.0 - duty, 1.0), step);
        break;
      }
      case Wave::noise:
        // Draws a new value for the first sample and whenever the phase is about to wrap. At a
        // tenth of the sample rate the value changes about every ten samples, which gives a
        // coarser noise.
        if (!voice_.frequencySet || phase_ + step >= 1.0 || !started_) held_ = random_.signedUnit();
        out = held_;
        break;
      case Wave::brown:
        // A random walk that leaks: the factor 0.996 pulls it back towards zero so it cannot drift
        // away. It can still pass full scale after the gain, hence the clamp.
        brown_ = (brown_ + 0.04 * random_.signedUnit()) * 0.996;
        out = std::clamp(brown_ * 2.5, -1.0, 1.0);
        break;
      case Wave::crackle: out = crackle(); break;
    }
    started_ = true;
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= 1.0;
    return out;
  }

 private:
  double crackle() {
    // This chance per sample makes density the average number of pops per second. A new pop
    // replaces the one still fading.
    if (random_.unit() < voice_.density / sampleRate) {
      popLevel_ = 0.3 + 0.7 * random_.unit();
      // The pop falls to 1/e of its level in 0.5 to 3.5 ms, drawn anew for each pop.
      popDecay_ = std::exp(-1.0 / (sampleRate * (0.0005 + 0.003 * random_.unit())));
    }
    const double out = popLevel_ * random_.signedUnit();
    popLevel_ *= popDecay_;
    return out;
  }

  const Voice& voice_;
  Random random_;
  double phase_{};
  double held_{};
  double brown_{};
  double popLevel_{};
  double popDecay_{};
  bool started_{false};
};

/// A state-variable filter (topology-preserving form) that stays stable while its cutoff moves.
class Filter {
 public:
  double lowpass(double x, double cutoff, double q) {
    run(x, cutoff, q);
    return low_;
  }
  double highpass(double x, double cutoff, double q) {
    run(x, cutoff, q);
    return high_;
  }

 private:
  // Every call advances the filter's memory by one sample, so an instance may serve just one
  // signal and be run once per sample; renderVoice keeps two for that reason. The cutoff stops at
  // 0.45 of the sample rate because the tangent grows without bound towards one half. A higher q
  // means less damping and a stronger ring.
  void run(double x, double cutoff, double q) {
    const double g = std::tan(std::numbers::pi * std::clamp(cutoff, 10.0, 0.45 * sampleRate) / sampleRate);
    const double k = 1.0 / q;
    high_ = (x - (k + g) * s1_ - s2_) / (1.0 + g * (g + k));
    // Must use the old s1_, which the next line replaces; the same holds for low_ and s2_.
    const double band = g * high_ + s1_;
    s1_ = g * high_ + band;
    low_ = g * band + s2_;
    s2_ = g * band + low_;
  }
  double s1_{};
  double s2_{};
  double low_{};
  double high_{};
};

struct Event {
  double start{};      // seconds from the voice start
  double hold{};       // seconds at full level after the attack
  double frequency{};  // Hz before the sweep ratio
};

double eventLength(const Voice& voice, const Event& event) {
  return voice.envelope.attack + event.hold + voice.envelope.release;
}

std::vector<Event> eventsOf(const Voice& voice) {
  std::vector<Event> events;
  if (voice.notes.empty()) {
    // A voice without notes is one event at the sweep's starting frequency.
    events.push_back({0.0, voice.envelope.hold, voice.frequency.from});
    return events;
  }
  // A note held with '-' keeps its hold for the extra steps.
  for (const Note& note : voice.notes) {
    // With hold 0.1 and a step of 0.2, a note followed by one '-' has a gate of 0.4 and holds for
    // 0.1 + 0.4 - 0.2 = 0.3 seconds.
    events.push_back({note.start, voice.envelope.hold + (note.gate - note.step), note.frequency});
  }
  return events;
}

/// Renders one voice into `out` (which starts at the sound's start), adding to what is there.
void renderVoice(const Voice& voice, std::uint64_t seed, std::vector<double>& out) {
  const auto events = eventsOf(voice);
  // Taken over all events, since a held note may ring on longer than the one that starts last.
  double voiceLength = 0.0;
  for (const Event& event : events) {
    voiceLength = std::max(voiceLength, event.start + eventLength(voice, event));
  }
  const auto first = static_cast<std::size_t>(std::lround(voice.start * sampleRate));
  const auto count = static_cast<std::size_t>(std::ceil(voiceLength * sampleRate));
  std::vector<double> buffer(count, 0.0);

  std::uint64_t eventSeed = seed;
  for (const Event& event : events) {
    // Each event starts fresh oscillators at phase 0 with seeds of their own, so two noise notes
    // differ, and so do the two sources within a note.
    Source main(voice, ++eventSeed);
    Source detuned(voice, ++eventSeed * 31);
    const double detuneRatio = std::pow(2.0, voice.detune / 1200.0);
    const double length = eventLength(voice, event);
    const auto begin = static_cast<std::size_t>(std::lround(event.start * sampleRate));
    const auto samples = static_cast<std::size_t>(std::ceil(length * sampleRate));
    // Turns the frequency sweep into a ratio applied to each note: with "freq 400 -> 200" a note
    // at 880 falls to 440. Without notes the event frequency is the sweep's start, so the two
    // cancel and the sweep is used as written.
    const double sweepRatio = voice.frequency.from > 0.0 ? 1.0 / voice.frequency.from : 1.0;
    // The start and the lengths are rounded separately, so the second test stops an event from
    // running a sample past the buffer.
    for (std::size_t i = 0; i < samples && begin + i < count; ++i) {
      const double t = static_cast<double>(i) / sampleRate;
      // Vibrato and tremolo follow the voice's time and run on across notes, while the sweep and
      // the envelope start again with each note.
      const double voiceTime = event.start + t;
      double frequency = event.frequency * sweepAt(voice.frequency, t, length) * sweepRatio;
      if (voice.vibratoDepth > 0.0) {
        frequency *= std::pow(2.0, voice.vibratoDepth * std::sin(twoPi * voice.vibratoRate * voiceTime) / 12.0);
      }
      double sample = main.next(frequency);
      // The factor 0.7 keeps the sum of two sources near the loudness of one.
      if (voice.detune != 0.0) sample = 0.7 * (sample + detuned.next(frequency * detuneRatio));
      double level = envelopeAt(voice.envelope, event.hold, t);
      if (voice.tremoloDepth > 0.0) {
        // The level swings between 1 - depth and 1, so a depth of 0.4 moves it between 0.6 and 1.
        level *= 1.0 - voice.tremoloDepth * (0.5 + 0.5 * std::sin(twoPi * voice.tremoloRate * voiceTime));
      }
      buffer[begin + i] += sample * level;
    }
  }

  // The filters run over the summed notes, so their memory carries from one note to the next and a
  // cutoff sweep spans the whole voice.
  Filter low;
  Filter high;
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / sampleRate;
    double sample = buffer[i];
    if (voice.lowpass) sample = low.lowpass(sample, sweepAt(*voice.lowpass, t, voiceLength), voice.resonance);
    if (voice.highpass) sample = high.highpass(sample, sweepAt(*voice.highpass, t, voiceLength), voice.resonance);
    // A one-shot's mix ends at the recipe's length, so whatever the voice has beyond it is
    // dropped.
    if (first + i >= out.size()) break;
    out[first + i] += sample * voice.amp;
  }
}

// Working forward in place means mix[i - lag] already holds earlier echoes, so they repeat: with
// feedback 0.5 a click of 1 returns as 0.5, then 0.25.
void applyEcho(std::vector<double>& mix, double delay, double feedback) {
  const auto lag = static_cast<std::size_t>(std::lround(delay * sampleRate));
  for (std::size_t i = lag; i < mix.size(); ++i) mix[i] += feedback * mix[i - lag];
}

/// Seconds the sound rings on past its voices' ends because of the echo.
double echoTail(const Recipe& recipe) {
  if (recipe.echoDelay <= 0.0 || recipe.echoFeedback <= 0.0) return 0.0;
  // The number of repeats until the echo has fallen to a thousandth. Feedback 0.5 needs about 10,
  // so a delay of 0.2 rings for about 2 seconds; 0.95 needs about 135 and usually meets the cap.
  const double repeats = std::log(0.001) / std::log(recipe.echoFeedback);
  return std::min(repeats * recipe.echoDelay, maxEchoTail);
}

void removeDcOneShot(std::vector<double>& samples) {
  // A one-pole DC blocker (about 30 Hz): a step at the start of a one-shot would otherwise click.
  double previousIn = 0.0;
  double previousOut = 0.0;
  for (double& s : samples) {
    const double out = s - previousIn + 0.9957 * previousOut;
    previousIn = s;
    previousOut = out;
    s = out;
  }
}

void removeMean(std::vector<double>& samples) {
  double sum = 0.0;
  for (double s : samples) sum += s;
  const double mean = samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
  for (double& s : samples) s -= mean;
}

void fadeEnds(std::vector<double>& samples) {
  // Fades in over a millisecond and out over ten, but over no more than a quarter of a very short
  // sound, so the two cannot overlap.
  const std::size_t fadeIn = std::min<std::size_t>(samples.size() / 4, sampleRate / 1000);
  const std::size_t fadeOut = std::min<std::size_t>(samples.size() / 4, sampleRate / 100);
  for (std::size_t i = 0; i < fadeIn; ++i) samples[i] *= static_cast<double>(i) / fadeIn;
  for (std::size_t i = 0; i < fadeOut; ++i) {
    // Counts back from the end, so the last sample is multiplied by 0.
    samples[samples.size() - 1 - i] *= static_cast<double>(i) / fadeOut;
  }
}

}  // namespace

std::optional<double> noteFrequency(std::string_view name) {
  static constexpr std::array<int, 7> semitoneOfLetter{9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // The length test comes first so that name[1] can be read below.
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = semitoneOfLetter[static_cast<std::size_t>(name[0] - 'A')];
  std::size_t i = 1;
  if (name[i] == '#') {
    ++semitone;
    ++i;
  } else if (name[i] == 'b') {
    --semitone;
    ++i;
  }
  // Exactly one octave digit must remain. For "C#" the length test fails first, so the character
  // past the end is not read.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  const int octave = name[i] - '0';
  // Counts semitones from A4: C4 is 0 - 9 = -9, about 261.6 Hz. Cb4 gives -10, the same pitch as
  // B3, so accidentals may cross an octave border.
  const int fromA4 = semitone - 9 + (octave - 4) * 12;
  return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

Recipe parseRecipe(std::string_view text, std::string_view fileName) {
  Recipe recipe;
  bool lengthSet = false;
  double noteCursor = 0.0;
  int lineNumber = 0;
  while (!text.empty() || lineNumber == 0) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    Words words = splitWords(line);
    if (words.empty()) continue;
    const LineReader in(fileName, lineNumber, std::move(words));
    if (in.key() == "voice") {
      in.expectCount(1, 1, "voice WAVE");
      const auto wave = parseWave(in.word(0));
      if (!wave) {
        in.fail("unknown wave '" + printable(in.word(0)) + "' (sine, triangle, square, saw, noise, brown, crackle)");
      }
      Voice voice;
      voice.wave = *wave;
      recipe.voices.push_back(std::move(voice));
      // Each voice's tune starts at its own beginning.
      noteCursor = 0.0;
    } else if (recipe.voices.empty()) {
      readSoundKey(in, recipe);
      lengthSet = lengthSet || in.key() == "length";
    } else {
      readVoiceKey(in, recipe.voices.back(), noteCursor);
    }
  }
  // Reports faults of the recipe as a whole at its last line, after everything has been read.
  const auto whole = [&](const std::string& message) {
    std::ostringstream out;
    out << fileName << ':' << lineNumber << ": " << message;
    throw RecipeError(out.str());
  };
  if (!lengthSet) whole("the recipe sets no 'length'");
  if (recipe.voices.empty()) whole("the recipe has no 'voice'");
  return recipe;
}

std::vector<float> render(const Recipe& recipe) {
  const auto length = static_cast<std::size_t>(std::lround(recipe.length * sampleRate));
  double end = recipe.length;
  for (const Voice& voice : recipe.voices) {
    for (const Event& event : eventsOf(voice)) {
      end = std::max(end, voice.start + event.start + eventLength(voice, event));
    }
  }
  // One-shots end at their length; loops keep their tail to wrap it round to the start.
  const std::size_t rendered =
      recipe.loop ? static_cast<std::size_t>(std::ceil((end + echoTail(recipe)) * sampleRate)) : length;
  std::vector<double> mix(std::max(rendered, length), 0.0);

  std::uint64_t seed = recipe.seed;
  for (const Voice& voice : recipe.voices) {
    renderVoice(voice, seed, mix);
    // Gives each voice its own noise. The seed depends on the voices before it, so adding one at
    // the end leaves the earlier ones unchanged, while reordering voices changes their noise.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
  }
  if (recipe.echoDelay > 0.0) applyEcho(mix, recipe.echoDelay, recipe.echoFeedback);

  std::vector<double> out(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(length));
  if (recipe.loop) {
    // Folds the tail back onto the start, so in a 1 second loop a sound at 1.2 s is added at 0.2
    // s. The remainder handles tails longer than the loop itself.
    for (std::size_t i = length; i < mix.size(); ++i) out[i % length] += mix[i];
    removeMean(out);
  } else {
    // The fades come last so that both ends are exactly zero; removing the mean afterwards would
    // shift them again. Loops get no fade, since it would be heard as a dip at each repeat.
    removeDcOneShot(out);
    removeMean(out);
    fadeEnds(out);
  }

  double peak = 0.0;
  for (double s : out) peak = std::max(peak, std::abs(s));
  // A silent sound keeps a gain of 0 instead of dividing by zero. Others are scaled so that their
  // loudest sample reaches the recipe's peak, whatever the voices' gains add up to.
  const double gain = peak > 0.0 ? recipe.peak / peak : 0.0;
  std::vector<float> samples(out.size());
  std::transform(out.begin(), out.end(), samples.begin(), [gain](double s) { return static_cast<float>(s * gain); });
  return samples;
}

}  // namespace pz::sfx
