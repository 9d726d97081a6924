#pragma once
// The size a picture file declares, read from its header without decoding it, and the limits a
// picture must keep before the game decodes it. Decoding allocates for the declared size, so a
// small file declaring 20,000 × 20,000 pixels would cost gigabytes: the check comes first, on the
// bytes alone, and refuses anything it cannot size.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace pz {

/// The formats the game decodes; anything else is refused before decoding.
enum class PictureFormat { Png, Jpeg, Gif, Bmp };

/// What a header declares.
struct PictureHeader {
  PictureFormat format = PictureFormat::Png;
  int width = 0;  ///< pixels
  int height = 0;
};

/// The largest picture the game decodes.
struct PictureLimits {
  int maxSide = 4096;                   ///< pixels on either side
  std::int64_t maxPixels = 16'000'000;  ///< width × height
};

/// The format and size from the first bytes of a file. Never reads past the span. Nothing, with
/// error saying why, when the bytes are none of the formats or the header is cut short or broken.
std::optional<PictureHeader> readPictureHeader(std::span<const std::uint8_t> bytes, std::string& error);

/// Why a picture of this size may not be decoded; empty when it may.
std::string pictureSizeFault(const PictureHeader& header, const PictureLimits& limits = {});

/// Why a PNG's bytes may not go to the decoder: a chunk that runs past the end of the file, or no
/// IEND chunk. Empty when every chunk up to IEND lies whole inside the bytes. SDL_image's PNG reader
/// ignores a short read, so libpng would go on inflating whatever its buffer last held for as many
/// bytes as a cut chunk claims: half a minute and more for a file of a few hundred bytes.
std::string pngChunksFault(std::span<const std::uint8_t> bytes);

/// readPictureHeader and pictureSizeFault together: the header of a picture that may be decoded,
/// or nothing with error saying why not.
std::optional<PictureHeader> checkPictureHeader(std::span<const std::uint8_t> bytes, std::string& error,
                                                const PictureLimits& limits = {});

}  // namespace pz
