// libFuzzer target for the picture header check that runs before any decoding: any bytes give a
// size within the limits or an error, and a picture that passes decodes (when it decodes at all)
// to exactly the size its header declared, so no file gets past the limits by lying.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/picture_header.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_picture: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

// SDL and SDL_image make a few buffers on first use (the error text, each format's decoder) and
// keep them for the process; made here, before the inputs run, so they are not taken for a leak
// of the first input that fails to decode.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const std::uint8_t broken[] = {0xff, 0xd8, 0xff, 0xe0, 0x89, 'P', 'N', 'G', 'G', 'I', 'F', 'B', 'M'};
  for (const char* type : {"JPG", "PNG", "GIF", "BMP"})
    if (SDL_Surface* s = IMG_LoadTyped_RW(SDL_RWFromConstMem(broken, sizeof broken), 1, type)) SDL_FreeSurface(s);
  SDL_ClearError();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const auto header = pz::checkPictureHeader(std::span<const std::uint8_t>(data, size), error);
  if (!header) {
    if (error.empty()) fail("a refusal without a reason", "");
    return 0;
  }
  const pz::PictureLimits limits;
  if (header->width <= 0 || header->height <= 0 || header->width > limits.maxSide || header->height > limits.maxSide ||
      std::int64_t{header->width} * header->height > limits.maxPixels)
    fail("a size past the limits was let through",
         std::to_string(header->width) + " x " + std::to_string(header->height));
  SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(size));
  SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, pz::pictureTypeName(header->format));
  if (!surface) return 0;
  const int w = surface->w, h = surface->h;
  SDL_FreeSurface(surface);
  if (w != header->width || h != header->height)
    fail("the decoder found another size than the header",
         std::to_string(w) + " x " + std::to_string(h) + " against " + std::to_string(header->width) + " x " +
             std::to_string(header->height));
  return 0;
}
