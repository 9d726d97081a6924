// pz_pixelart: turns one pixel-art text file into a PNG.
//
//   pz_pixelart --palette PALETTE.txt [--no-outline] [--scale N] IN.px OUT.png
//
// Exits 0 on success; on bad input prints one "pz_pixelart: file:line: message" line, leaves no
// output file behind and exits 1.
#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "pixel_art.hpp"

namespace {

namespace fs = std::filesystem;
using pz::pixelart::Image;
using pz::pixelart::InputError;

struct Options {
  std::string palettePath;
  std::string inputPath;
  std::string outputPath;
  bool noOutline{false};
  int scale{1};
};

constexpr const char* usage = "usage: pz_pixelart --palette PALETTE.txt [--no-outline] [--scale N] IN.px OUT.png";

// Returns nullopt for anything that should end in the usage text. Options and file names may be
// mixed in any order, and of the two names the first is the input.
std::optional<Options> parseArguments(const std::vector<std::string>& args) {
  Options options;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // When "--palette" or "--scale" is the last argument it has no value, so it falls through to
    // the '-' branch below and is refused.
    if (args[i] == "--palette" && i + 1 < args.size()) {
      options.palettePath = args[++i];
    } else if (args[i] == "--no-outline") {
      options.noOutline = true;
    } else if (args[i] == "--scale" && i + 1 < args.size()) {
      const std::string& factor = args[++i];
      const auto [end, error] = std::from_chars(factor.data(), factor.data() + factor.size(), options.scale);
      // The whole word must be a number: for "4x" from_chars stops at the x, end differs from the
      // end of the text, and the arguments are refused.
      if (error != std::errc{} || end != factor.data() + factor.size() || options.scale < 1 || options.scale > 64)
        return std::nullopt;
    } else if (!args[i].empty() && args[i][0] == '-') {
      return std::nullopt;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (options.palettePath.empty() || positional.size() != 2) return std::nullopt;
  options.inputPath = positional[0];
  options.outputPath = positional[1];
  return options;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw InputError(path + ": cannot open file");
  std::ostringstream text;
  // An empty file sets the fail bit of text rather than of in, so it comes back as an empty string
  // and the parser reports what is missing.
  text << in.rdbuf();
  if (in.bad()) throw InputError(path + ": cannot read file");
  return text.str();
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

/// Writes `image` as an RGBA PNG through a temporary file, so a failed write never leaves a
/// half-written picture where the build expects a good one.
void writePng(const Image& image, const std::string& path) {
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface(
      SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw InputError(path + ": cannot create surface: " + SDL_GetError());
  for (int y = 0; y < image.height; ++y) {
    // SDL may pad rows, so the start of a row comes from pitch and not from width * 4. RGBA32
    // means the bytes lie in the order r, g, b, a on any machine.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < image.width; ++x) {
      const auto& p = image.at(x, y);
      row[x * 4 + 0] = p.r;
      row[x * 4 + 1] = p.g;
      row[x * 4 + 2] = p.b;
      row[x * 4 + 3] = p.a;
    }
  }
  const fs::path target(path);
  // A bare file name has no parent folder to create.
  if (target.has_parent_path()) fs::create_directories(target.parent_path());
  const std::string temporary = path + ".tmp";
  if (IMG_SavePNG(surface.get(), temporary.c_str()) != 0) {
    // The error_code form does not throw, so a failed removal cannot replace the message about the
    // PNG.
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw InputError(path + ": cannot write PNG: " + IMG_GetError());
  }
  // The temporary file lies in the same folder as the target, so this is a plain rename that
  // replaces an older picture.
  fs::rename(temporary, target);
}

int run(const Options& options) {
  const auto palette = pz::pixelart::parsePalette(readFile(options.palettePath), options.palettePath);
  auto sprite = pz::pixelart::parseSprite(readFile(options.inputPath), options.inputPath, palette);
  if (options.noOutline) sprite.outline = pz::pixelart::Outline::none;
  // The lookup of "outline" cannot throw here, because parsePalette refuses a palette without that
  // entry.
  const Image image = pz::pixelart::addOutline(sprite.image, sprite.outline, palette.colours.at("outline"));
  // Scaling comes after the outline, so the outline grows with the art: a 16 x 16 sprite becomes
  // 18 x 18 with its outline and 72 x 72 at scale 4.
  writePng(options.scale == 1 ? image : pz::pixelart::scaled(image, options.scale), options.outputPath);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const auto options = parseArguments(args);
  if (!options) {
    std::cerr << usage << '\n';
    return 2;
  }
  try {
    return run(*options);
  } catch (const std::exception& error) {
    std::cerr << "pz_pixelart: " << error.what() << '\n';
    std::error_code ignored;
    // Also removes a picture left by an earlier run, so a failed run does not leave an outdated
    // one that looks current.
    fs::remove(options->outputPath, ignored);
    return 1;
  }
}
