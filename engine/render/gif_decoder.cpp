#include "engine/render/gif_decoder.h"

#include <algorithm>
#include <array>

namespace pz {

namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr int kMaxCodes = 4096;  // LZW codes are at most 12 bits wide

std::uint32_t littleEndian16(Bytes b, std::size_t at) { return b[at] | (std::uint32_t{b[at + 1]} << 8); }

/// LZW codes of a given width, least significant bit first, from the image's data sub-blocks
/// joined into one run of bytes.
class CodeReader {
 public:
  explicit CodeReader(const std::vector<std::uint8_t>& data) : data_(data) {}

  /// The next code, or -1 when the data runs out first.
  int next(int width) {
    while (bits_ < width) {
      if (at_ >= data_.size()) return -1;
      buffer_ |= std::uint32_t{data_[at_++]} << bits_;
      bits_ += 8;
    }
    const int code = static_cast<int>(buffer_ & ((1u << width) - 1));
    buffer_ >>= width;
    bits_ -= width;
    return code;
  }

 private:
  const std::vector<std::uint8_t>& data_;
  std::size_t at_ = 0;
  std::uint32_t buffer_ = 0;
  int bits_ = 0;
};

using Palette = std::array<Color32, 256>;

}  // namespace

std::optional<GifImage> decodeGif(Bytes b, std::string& error) {
  auto fail = [&](const char* why) -> std::optional<GifImage> {
    error = why;
    return std::nullopt;
  };
  static constexpr std::array<std::uint8_t, 6> k87a{'G', 'I', 'F', '8', '7', 'a'}, k89a{'G', 'I', 'F', '8', '9', 'a'};
  if (b.size() < 13 ||
      !(std::equal(k87a.begin(), k87a.end(), b.begin()) || std::equal(k89a.begin(), k89a.end(), b.begin())))
    return fail("it is not a GIF87a or GIF89a file");
  std::size_t at = 13;
  auto readTable = [&](std::uint8_t flags, Palette& table, int& size) {
    size = 2 << (flags & 7);
    if (b.size() - at < 3u * size) return false;
    for (int i = 0; i < size; ++i) table[i] = {b[at + 3 * i], b[at + 3 * i + 1], b[at + 3 * i + 2], 255};
    at += 3u * size;
    return true;
  };
  Palette global{};
  int globalSize = 0;
  if ((b[10] & 0x80) && !readTable(b[10], global, globalSize)) return fail("the GIF is cut short in its colour table");

  // Extensions may come before the image; of them only a graphic control extension, for its
  // transparent colour, matters to a still picture.
  int transparent = -1;
  for (;;) {
    if (at >= b.size()) return fail("the GIF ends before its first image");
    const std::uint8_t block = b[at++];
    if (block == 0x2C) break;
    if (block != 0x21) return fail("the GIF has no image before its end or a byte that starts no block");
    if (at >= b.size()) return fail("the GIF is cut short in an extension");
    const std::uint8_t label = b[at++];
    for (bool first = true;; first = false) {
      if (at >= b.size()) return fail("the GIF is cut short in an extension");
      const std::size_t size = b[at++];
      if (size == 0) break;
      if (b.size() - at < size) return fail("the GIF is cut short in an extension");
      if (first && label == 0xF9 && size >= 4) transparent = (b[at] & 1) ? b[at + 3] : -1;
      at += size;
    }
  }

  if (b.size() - at < 9) return fail("the GIF is cut short in its image descriptor");
  GifImage image;
  image.width = static_cast<int>(littleEndian16(b, at + 4));
  image.height = static_cast<int>(littleEndian16(b, at + 6));
  const std::uint8_t flags = b[at + 8];
  at += 9;
  Palette local{};
  int localSize = 0;
  if ((flags & 0x80) && !readTable(flags, local, localSize)) return fail("the GIF is cut short in its colour table");
  const Palette& palette = (flags & 0x80) ? local : global;
  const int paletteSize = (flags & 0x80) ? localSize : globalSize;
  if (paletteSize == 0) return fail("the GIF's first image has no colour table");
  if (image.width == 0 || image.height == 0) return fail("the GIF's first image has no pixels");
  if (at >= b.size()) return fail("the GIF is cut short before its first image's data");
  const int minCodeSize = b[at++];
  if (minCodeSize < 2 || minCodeSize > 8) return fail("the GIF's first image has an LZW code size outside 2 to 8");
  std::vector<std::uint8_t> data;
  while (at < b.size()) {
    const std::size_t size = b[at++];
    if (size == 0) break;
    const std::size_t take = std::min(size, b.size() - at);
    data.insert(data.end(), b.begin() + static_cast<std::ptrdiff_t>(at),
                b.begin() + static_cast<std::ptrdiff_t>(at + take));
    at += take;
  }

  // LZW: each code stands for a string of colour indices, held as the code of the string one
  // shorter and the last index. A code may only name a string already in the table, or the one
  // about to be added (the string before it, plus its own first index).
  const std::size_t total = static_cast<std::size_t>(image.width) * image.height;
  std::vector<std::uint8_t> indices(total);
  std::size_t count = 0;
  std::array<std::uint16_t, kMaxCodes> prefix{}, length{};
  std::array<std::uint8_t, kMaxCodes> last{}, first{};
  const int clear = 1 << minCodeSize, end = clear + 1;
  for (int i = 0; i < clear; ++i) {
    last[i] = first[i] = static_cast<std::uint8_t>(i);
    length[i] = 1;
  }
  int codeSize = minCodeSize + 1, next = end + 1, previous = -1;
  auto emit = [&](int code) {
    // Written from its end back; whatever would fall past the last pixel is dropped.
    std::size_t pos = count + length[code];
    for (int c = code;; c = prefix[c]) {
      if (--pos < total) indices[pos] = last[c];
      if (length[c] == 1) break;
    }
    count += length[code];
  };
  CodeReader reader(data);
  while (count < total) {
    const int code = reader.next(codeSize);
    if (code < 0 || code == end) return fail("the GIF's image data ends before its last pixel");
    if (code == clear) {
      codeSize = minCodeSize + 1;
      next = end + 1;
      previous = -1;
      continue;
    }
    if (previous < 0) {
      if (code > end) return fail("the GIF's image data is broken: it names a string before any is made");
      emit(code);
      previous = code;
      continue;
    }
    // A full table takes no more strings; every code then names one already made.
    if (code > next) return fail("the GIF's image data is broken: it names a string not yet made");
    if (next < kMaxCodes) {
      prefix[next] = static_cast<std::uint16_t>(previous);
      last[next] = code < next ? first[code] : first[previous];
      first[next] = first[previous];
      length[next] = static_cast<std::uint16_t>(length[previous] + 1);
      ++next;
      if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
    }
    emit(code);
    previous = code;
  }

  // Interlaced rows come in four passes: every eighth from 0, every eighth from 4, every fourth
  // from 2, every second from 1.
  std::vector<int> rowOf(static_cast<std::size_t>(image.height));
  if (flags & 0x40) {
    std::size_t r = 0;
    for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
      for (int y = start; y < image.height; y += step) rowOf[r++] = y;
  } else {
    for (int y = 0; y < image.height; ++y) rowOf[static_cast<std::size_t>(y)] = y;
  }
  image.pixels.resize(total);
  for (int r = 0; r < image.height; ++r) {
    const std::size_t from = static_cast<std::size_t>(r) * image.width;
    const std::size_t to = static_cast<std::size_t>(rowOf[static_cast<std::size_t>(r)]) * image.width;
    for (int x = 0; x < image.width; ++x) {
      const int index = indices[from + x];
      image.pixels[to + x] = index == transparent  ? Color32{0, 0, 0, 0}
                             : index < paletteSize ? palette[static_cast<std::size_t>(index)]
                                                   : Color32{0, 0, 0, 255};
    }
  }
  return image;
}

}  // namespace pz
