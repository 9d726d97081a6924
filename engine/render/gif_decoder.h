#pragma once
// The first image of a GIF, decoded by the game itself. SDL_image's GIF decoder trusts the LZW
// codes it reads: a code the table does not hold yet sends it writing past its own buffers (the
// picture fuzzer found a 164-byte file that made it free a wild pointer). Here every code is
// checked against the table, and a GIF that breaks the format is an error, never a guess.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace pz {

/// A decoded picture: width × height pixels, row 0 at the top.
struct GifImage {
  int width = 0;
  int height = 0;
  std::vector<Color32> pixels;
};

/// The first image of a GIF at the size its image descriptor gives (not the logical screen's),
/// its transparent colour index, when a graphic control extension names one, fully transparent.
/// Nothing, with error saying why, for bytes that are not a whole GIF up to that image's last
/// pixel. Allocates for the declared size: run the header check (picture_header.h) first.
std::optional<GifImage> decodeGif(std::span<const std::uint8_t> bytes, std::string& error);

}  // namespace pz
