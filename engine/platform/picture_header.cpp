#include "engine/platform/picture_header.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace pz {

namespace {

using Bytes = std::span<const std::uint8_t>;

std::uint32_t bigEndian(Bytes b, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < size; ++i) v = (v << 8) | b[at + i];
  return v;
}

std::uint32_t littleEndian(Bytes b, std::size_t at, std::size_t size) {
  std::uint32_t v = 0;
  for (std::size_t i = size; i-- > 0;) v = (v << 8) | b[at + i];
  return v;
}

bool startsWith(Bytes b, std::initializer_list<std::uint8_t> magic) {
  return b.size() >= magic.size() && std::equal(magic.begin(), magic.end(), b.begin());
}

/// A declared size as an int, or -1 when it does not fit one.
int side(std::int64_t v) { return v >= 0 && v <= 0x7fffffff ? static_cast<int>(v) : -1; }

std::optional<PictureHeader> sized(PictureFormat format, std::int64_t w, std::int64_t h, std::string& error) {
  if (side(w) <= 0 || side(h) <= 0) {
    error = "its header declares no usable size";
    return std::nullopt;
  }
  return PictureHeader{format, side(w), side(h)};
}

// PNG: the signature, then the IHDR chunk, which must come first: width and height big-endian.
std::optional<PictureHeader> pngHeader(Bytes b, std::string& error) {
  static constexpr std::array<std::uint8_t, 4> kIhdr{'I', 'H', 'D', 'R'};
  if (b.size() < 24 || !std::equal(kIhdr.begin(), kIhdr.end(), b.begin() + 12)) {
    error = "the PNG header is cut short or does not start with IHDR";
    return std::nullopt;
  }
  return sized(PictureFormat::Png, bigEndian(b, 16, 4), bigEndian(b, 20, 4), error);
}

/// JPEG start-of-frame markers (every SOFn but DHT, JPG and DAC, which share the range).
bool isStartOfFrame(std::uint8_t marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// JPEG: walk the marker segments to the first start-of-frame, whose size the decoder uses (a
// second one is an error to the decoder).
std::optional<PictureHeader> jpegHeader(Bytes b, std::string& error) {
  std::size_t at = 2;
  while (at + 1 < b.size()) {
    if (b[at] != 0xFF) break;
    const std::uint8_t marker = b[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    at += 2;
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
    if (marker == 0xD9 || marker == 0xDA) break;                         // end of image, or scan data before any frame
    if (at + 2 > b.size()) break;
    const std::size_t length = bigEndian(b, at, 2);
    if (length < 2) break;
    if (isStartOfFrame(marker)) {
      if (length < 7 || at + 7 > b.size()) break;
      return sized(PictureFormat::Jpeg, bigEndian(b, at + 5, 2), bigEndian(b, at + 3, 2), error);
    }
    at += length;
  }
  error = "the JPEG header has no readable frame size";
  return std::nullopt;
}

// GIF: the decoder makes the first image at the size its image descriptor gives, which may
// differ from the logical screen's: both are checked, the larger counts. That first image must
// also start well: a decoder that cannot start an image's data may go on to whatever later bytes
// read as an image descriptor and make that image at its size, unchecked (SDL_image's did).
std::optional<PictureHeader> gifHeader(Bytes b, std::string& error) {
  if (b.size() < 13) {
    error = "the GIF header is cut short";
    return std::nullopt;
  }
  const std::uint32_t screenW = littleEndian(b, 6, 2), screenH = littleEndian(b, 8, 2);
  std::size_t at = 13;
  if (b[10] & 0x80) at += 3u << ((b[10] & 7) + 1);  // global colour table
  while (at < b.size()) {
    const std::uint8_t block = b[at];
    if (block == 0x2C) {
      if (at + 10 > b.size()) break;
      const std::uint32_t w = littleEndian(b, at + 5, 2), h = littleEndian(b, at + 7, 2);
      const std::uint8_t flags = b[at + 9];
      // The data starts with the LZW code size, after any local colour table.
      const std::size_t data = at + 10 + ((flags & 0x80) ? 3u << ((flags & 7) + 1) : 0u);
      if (w == 0 || h == 0) {
        error = "the GIF's first image has no pixels";
        return std::nullopt;
      }
      if (data >= b.size()) {
        error = "the GIF is cut short before its first image's data";
        return std::nullopt;
      }
      if (b[data] < 2 || b[data] > 8) {
        error = "the GIF's first image is broken: its data starts with an LZW code size of " + std::to_string(b[data]) +
                ", not 2 to 8";
        return std::nullopt;
      }
      return sized(PictureFormat::Gif, std::max(w, screenW), std::max(h, screenH), error);
    }
    if (block != 0x21 || at + 2 >= b.size()) break;  // only extensions may come before the image
    at += 2;                                         // introducer and label, then sub-blocks
    while (at < b.size() && b[at] != 0) at += 1u + b[at];
    ++at;
  }
  error = "the GIF has no readable image descriptor";
  return std::nullopt;
}

// BMP: the size in the DIB header, 16-bit in the old OS/2 form, else 32-bit signed (a negative
// height means rows run top down).
std::optional<PictureHeader> bmpHeader(Bytes b, std::string& error) {
  if (b.size() < 26) {
    error = "the BMP header is cut short";
    return std::nullopt;
  }
  if (littleEndian(b, 14, 4) == 12)
    return sized(PictureFormat::Bmp, littleEndian(b, 18, 2), littleEndian(b, 20, 2), error);
  const auto w = static_cast<std::int32_t>(littleEndian(b, 18, 4));
  const auto h = static_cast<std::int32_t>(littleEndian(b, 22, 4));
  return sized(PictureFormat::Bmp, w, std::llabs(static_cast<long long>(h)), error);
}

}  // namespace

std::optional<PictureHeader> readPictureHeader(std::span<const std::uint8_t> bytes, std::string& error) {
  error.clear();
  if (startsWith(bytes, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'})) return pngHeader(bytes, error);
  if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return jpegHeader(bytes, error);
  if (startsWith(bytes, {'G', 'I', 'F', '8'})) return gifHeader(bytes, error);
  if (startsWith(bytes, {'B', 'M'})) return bmpHeader(bytes, error);
  error = bytes.empty() ? "the file is empty" : "it is not a PNG, JPEG, GIF or BMP picture";
  return std::nullopt;
}

std::string pictureSizeFault(const PictureHeader& header, const PictureLimits& limits) {
  const std::int64_t pixels = std::int64_t{header.width} * header.height;
  if (header.width <= limits.maxSide && header.height <= limits.maxSide && pixels <= limits.maxPixels) return {};
  return "it is " + std::to_string(header.width) + " x " + std::to_string(header.height) +
         " pixels; a picture may be at most " + std::to_string(limits.maxSide) + " pixels a side and " +
         std::to_string(limits.maxPixels) + " pixels in all";
}

std::string pngChunksFault(std::span<const std::uint8_t> bytes) {
  // Each chunk: a 4-byte length, a 4-byte type, the data, a 4-byte CRC; the first follows the
  // 8-byte signature.
  std::size_t at = 8;
  while (at <= bytes.size() && bytes.size() - at >= 8) {
    const std::uint32_t length = bigEndian(bytes, at, 4);
    // The type as it reads in an error line: a damaged one can hold any byte.
    std::string type;
    for (std::size_t i = at + 4; i < at + 8; ++i) {
      const char c = static_cast<char>(bytes[i]);
      type += (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? c : '?';
    }
    if (length > 0x7fffffffu) return "the PNG's " + type + " chunk declares an impossible length";
    if (bytes.size() - at - 8 < std::size_t{length} + 4)
      return "the PNG is cut short: its " + type + " chunk claims " + std::to_string(length) +
             " bytes and runs past the end of the file";
    if (type == "IEND") return {};
    at += 12 + std::size_t{length};
  }
  return "the PNG is cut short before its IEND chunk";
}

std::optional<PictureHeader> checkPictureHeader(std::span<const std::uint8_t> bytes, std::string& error,
                                                const PictureLimits& limits) {
  auto header = readPictureHeader(bytes, error);
  if (!header) return std::nullopt;
  error = pictureSizeFault(*header, limits);
  if (!error.empty()) return std::nullopt;
  return header;
}

}  // namespace pz
