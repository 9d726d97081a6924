// libFuzzer target for reading a picture from outside: the header check that runs before any
// decoding, then the game's own decode. Any bytes give a size within the limits or an error, and a
// picture that passes decodes (when it decodes at all) to exactly the size its header declared (a
// GIF to no more than it), so no file gets past the limits by lying.
#include <SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/platform/picture_header.h"
#include "engine/render/picture_reader.h"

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
  static const std::uint8_t broken[][13] = {
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I'},
      {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1},
      {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0},
      {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  std::string error;
  for (const auto& bytes : broken) pz::decodeCheckedPicture(bytes, "warm-up", error);
  SDL_ClearError();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  std::string error;
  const auto header = pz::checkPictureHeader(bytes, error);
  if (!header) {
    if (error.empty()) fail("a refusal without a reason", "");
    return 0;
  }
  const pz::PictureLimits limits;
  if (header->width <= 0 || header->height <= 0 || header->width > limits.maxSide || header->height > limits.maxSide ||
      std::int64_t{header->width} * header->height > limits.maxPixels)
    fail("a size past the limits was let through",
         std::to_string(header->width) + " x " + std::to_string(header->height));
  const auto texture = pz::decodeCheckedPicture(bytes, "fuzzed", error);
  if (!texture) {
    if (error.empty()) fail("a failed decode without a reason", "");
    return 0;
  }
  // A GIF's header counts the larger of its logical screen and its first image on each side, as a
  // decoder may draw the image onto the screen; SDL_image makes the image alone, which may be
  // smaller. Either way the decode must fit inside what was checked; other formats match exactly.
  const bool gif = header->format == pz::PictureFormat::Gif;
  const bool fits = gif ? texture->width() <= header->width && texture->height() <= header->height
                        : texture->width() == header->width && texture->height() == header->height;
  if (!fits)
    fail(gif ? "the decoder made a GIF larger than its header" : "the decoder found another size than the header",
         std::to_string(texture->width()) + " x " + std::to_string(texture->height()) + " against " +
             std::to_string(header->width) + " x " + std::to_string(header->height));
  return 0;
}
