// A tiny sound synthesiser: text recipes (format in tools/README.md) to mono samples.
// Pure and deterministic: the same recipe gives the same samples on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace pz::sfx {

/// Samples per second of every rendered sound.
inline constexpr int sampleRate = 44100;

/// A fault in a recipe. The message already names the file and the line ("file:3: ...").
class RecipeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What a voice sounds like before its envelope and filters.
enum class Wave { sine, triangle, square, saw, noise, brown, crackle };

/// A value that moves from `from` to `to` over `over` seconds (0: over the voice's whole sound),
/// exponentially unless `linear`; it stays at `to` afterwards.
struct Sweep {
  double from{};
  double to{};
  double over{};
  bool linear{false};
};

/// Attack (linear rise), hold (full level) and release (fall to silence shaped by `curve`, 1 is a
/// straight line, larger falls faster at first), all in seconds.
struct Envelope {
  double attack{0.005};
  double hold{0.0};
  double release{0.2};
  double curve{2.0};
};

/// One sounded note of a voice's tune: start, gate (its steps, held ones included) and the step
/// length of its line, in seconds from the voice start; pitch in Hz.
struct Note {
  double start{};
  double gate{};
  double step{};
  double frequency{};
};

/// One layer of a sound.
struct Voice {
  Wave wave{Wave::sine};
  double start{};                 ///< seconds from the sound's start
  double amp{1.0};                ///< linear gain before the final normalisation
  Sweep frequency{440.0, 440.0};  ///< Hz; for noise a sample-and-hold rate when set
  bool frequencySet{false};       ///< noise is plain white unless a frequency is given
  Envelope envelope;
  std::optional<Sweep> lowpass;   ///< cutoff in Hz
  std::optional<Sweep> highpass;  ///< cutoff in Hz
  double resonance{0.707};        ///< filter Q
  double vibratoRate{};           ///< Hz
  double vibratoDepth{};          ///< semitones
  double tremoloRate{};           ///< Hz
  double tremoloDepth{};          ///< 0..1
  double duty{0.5};               ///< square waves only, 0.05..0.95
  double density{30.0};           ///< crackle pops per second
  double detune{};                ///< cents; a second, detuned oscillator when non-zero
  std::vector<Note> notes;        ///< a tune; when empty the voice sounds once at `frequency`
};

/// A whole sound: its length, noise seed, loudness and layers.
struct Recipe {
  double length{1.0};     ///< seconds
  std::uint32_t seed{1};  ///< noise seed; fixed so builds are reproducible
  double peak{0.9};       ///< the loudest sample after normalisation, 0..1
  bool loop{false};       ///< wrap the tail into the start so the sound loops seamlessly
  double echoDelay{};     ///< seconds; no echo when 0
  double echoFeedback{};  ///< 0..0.95
  std::vector<Voice> voices;
};

/// Parses a recipe. Throws RecipeError naming `fileName` and the line on any fault.
[[nodiscard]] Recipe parseRecipe(std::string_view text, std::string_view fileName);

/// Renders `recipe` to exactly round(length × sampleRate) samples in −peak..peak, with no DC offset.
[[nodiscard]] std::vector<float> render(const Recipe& recipe);

/// The frequency in Hz of a note name such as "A4", "C#3" or "Bb2"; nothing when it is not one.
[[nodiscard]] std::optional<double> noteFrequency(std::string_view name);

}  // namespace pz::sfx
