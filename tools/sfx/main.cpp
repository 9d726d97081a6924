// pz_sfx: renders a sound recipe to a 16-bit mono 44.1 kHz WAV file.
//
//   pz_sfx IN.sfx OUT.wav     render a recipe
//   pz_sfx --info FILE.wav    print length, peak, DC offset and RMS of a WAV (for checking by eye)
//
// Exits 0 on success; on a bad recipe prints one "pz_sfx: file:line: message" line, leaves no output
// file behind and exits 1.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "synth.hpp"

namespace {

namespace fs = std::filesystem;

struct SndFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndFilePtr = std::unique_ptr<SNDFILE, SndFileCloser>;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot open file");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Both signs are scaled by 32767, so -1 becomes -32767 and the wave stays symmetric; 0.5 becomes
// 16384 after rounding. The clamp keeps the result within 16 bits, where the cast would otherwise
// give a wrong value.
std::vector<std::int16_t> toPcm16(const std::vector<float>& samples) {
  std::vector<std::int16_t> pcm(samples.size());
  std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
    const double clamped = std::clamp(static_cast<double>(s), -1.0, 1.0);
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0));
  });
  return pcm;
}

/// Writes through a temporary file so a failed write never leaves half a sound behind.
void writeWav(const std::vector<float>& samples, const std::string& path) {
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  const std::string temporary = path + ".tmp";
  // For writing, libsndfile takes the rate, channels and format from this struct, so they must be
  // set before sf_open.
  SF_INFO info{};
  info.samplerate = pz::sfx::sampleRate;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  const auto pcm = toPcm16(samples);
  {
    // The inner block closes the file before the rename below. sf_close completes the WAV, so
    // renaming earlier could put an unfinished file in place.
    SndFilePtr file(sf_open(temporary.c_str(), SFM_WRITE, &info));
    if (!file) throw std::runtime_error(path + ": cannot write: " + sf_strerror(nullptr));
    const auto written = sf_write_short(file.get(), pcm.data(), static_cast<sf_count_t>(pcm.size()));
    // With one channel the number of items equals the number of frames, so it can be compared with
    // the sample count directly.
    if (written != static_cast<sf_count_t>(pcm.size())) {
      throw std::runtime_error(path + ": short write: " + sf_strerror(file.get()));
    }
  }
  fs::rename(temporary, target);
}

// Reports a file that cannot be opened on its own line and returns 1 instead of throwing, so main
// can go on to the next file.
int printInfo(const std::string& path) {
  SF_INFO info{};
  SndFilePtr file(sf_open(path.c_str(), SFM_READ, &info));
  if (!file) {
    std::cerr << "pz_sfx: " << path << ": " << sf_strerror(nullptr) << '\n';
    return 1;
  }
  // Samples of several channels are interleaved in this buffer, so peak, dc and rms cover the
  // channels together, while the length printed below is taken from frames.
  std::vector<double> samples(static_cast<std::size_t>(info.frames * info.channels));
  sf_read_double(file.get(), samples.data(), static_cast<sf_count_t>(samples.size()));
  double peak = 0.0;
  double sum = 0.0;
  double squares = 0.0;
  for (double s : samples) {
    peak = std::max(peak, std::abs(s));
    sum += s;
    squares += s * s;
  }
  // A count of at least 1 avoids dividing by zero for a file without samples.
  const double count = std::max<double>(1.0, static_cast<double>(samples.size()));
  std::cout << fs::path(path).stem().string() << ": " << static_cast<double>(info.frames) / info.samplerate << " s, "
            << info.samplerate << " Hz, " << info.channels << " ch, peak " << peak << ", dc " << sum / count << ", rms "
            << std::sqrt(squares / count) << ", first " << (samples.empty() ? 0.0 : samples.front()) << ", last "
            << (samples.empty() ? 0.0 : samples.back()) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--info") {
    int status = 0;
    // The files are all printed even if one fails; the status is 1 if at least one did.
    for (std::size_t i = 1; i < args.size(); ++i) status |= printInfo(args[i]);
    return status;
  }
  // "--info" without a file reaches this point and gets the usage text.
  if (args.size() != 2 || args[0].starts_with("-")) {
    std::cerr << "usage: pz_sfx IN.sfx OUT.wav | pz_sfx --info FILE.wav...\n";
    return 2;
  }
  try {
    const auto recipe = pz::sfx::parseRecipe(readFile(args[0]), args[0]);
    // The recipe is parsed and rendered completely before writeWav touches the disk.
    writeWav(pz::sfx::render(recipe), args[1]);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "pz_sfx: " << error.what() << '\n';
    std::error_code ignored;
    // This also removes a WAV from an earlier run, so a broken recipe does not leave an outdated
    // sound behind.
    fs::remove(args[1], ignored);
    return 1;
  }
}
