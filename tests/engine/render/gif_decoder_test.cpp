// The game's own GIF decoder: LZW streams of every shape come back as their indices' colours, and
// every way a stream can break is an error line, never a write past the picture.

#include "engine/render/gif_decoder.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string_view>

namespace pz::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Indices = std::vector<std::uint8_t>;

/// Codes of the given widths packed least significant bit first, as GIF stores them.
class BitWriter {
 public:
  void put(int code, int width) {
    buffer_ |= static_cast<std::uint32_t>(code) << bits_;
    for (bits_ += width; bits_ >= 8; bits_ -= 8, buffer_ >>= 8) bytes_.push_back(static_cast<std::uint8_t>(buffer_));
  }
  Bytes finish() {
    if (bits_ > 0) bytes_.push_back(static_cast<std::uint8_t>(buffer_));
    return bytes_;
  }

 private:
  Bytes bytes_;
  std::uint32_t buffer_ = 0;
  int bits_ = 0;
};

/// A plain LZW encoder as the format describes it, written apart from the decoder: a clear code
/// first, one new string per code sent, the code one bit wider once the decoder's table reaches a
/// power of two, and a clear code when the table is full.
Bytes lzw(const Indices& indices, int minCodeSize) {
  const int clear = 1 << minCodeSize, end = clear + 1;
  BitWriter out;
  std::map<std::pair<int, int>, int> table;
  int width = minCodeSize + 1, next = end + 1, current = -1;
  out.put(clear, width);
  auto grow = [&] {
    ++next;
    if (next > (1 << width) && width < 12) ++width;
  };
  for (const std::uint8_t k : indices) {
    if (current < 0) {
      current = k;
      continue;
    }
    if (const auto it = table.find({current, k}); it != table.end()) {
      current = it->second;
      continue;
    }
    out.put(current, width);
    table[{current, k}] = next;
    grow();
    current = k;
    if (next == 4096) {
      out.put(clear, width);
      table.clear();
      width = minCodeSize + 1;
      next = end + 1;
    }
  }
  if (current >= 0) {
    out.put(current, width);
    grow();
  }
  out.put(end, width);
  return out.finish();
}

/// 256 colours, each index its own.
Color32 colourOf(int index) {
  return {static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(255 - index),
          static_cast<std::uint8_t>(index * 7), 255};
}

struct GifSpec {
  int width = 1, height = 1;
  int minCodeSize = 2;
  bool interlaced = false;
  int transparent = -1;
  bool colourTable = true;
};

/// A GIF89a of one image of spec's size whose LZW data is `data`, a global table of 256 colours
/// and, for a transparent index, a graphic control extension before the image.
Bytes gifFile(const GifSpec& spec, const Bytes& data) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  auto put16 = [&](int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  put16(spec.width);
  put16(spec.height);
  b.insert(b.end(), {static_cast<std::uint8_t>(spec.colourTable ? 0xF7 : 0), 0, 0});
  for (int i = 0; spec.colourTable && i < 256; ++i) {
    const Color32 c = colourOf(i);
    b.insert(b.end(), {c.r, c.g, c.b});
  }
  if (spec.transparent >= 0)
    b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<std::uint8_t>(spec.transparent), 0});
  b.insert(b.end(), {0x2C, 0, 0, 0, 0});
  put16(spec.width);
  put16(spec.height);
  b.push_back(spec.interlaced ? 0x40 : 0);
  b.push_back(static_cast<std::uint8_t>(spec.minCodeSize));
  for (std::size_t at = 0; at < data.size(); at += 255) {
    const std::size_t n = std::min<std::size_t>(255, data.size() - at);
    b.push_back(static_cast<std::uint8_t>(n));
    b.insert(b.end(), data.begin() + static_cast<std::ptrdiff_t>(at),
             data.begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  b.insert(b.end(), {0, 0x3B});
  return b;
}

/// Rows in the order an interlaced GIF stores them: every eighth from 0, every eighth from 4,
/// every fourth from 2, every second from 1.
Indices interlace(const Indices& rows, int width, int height) {
  Indices out;
  for (const auto& [start, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}})
    for (int y = start; y < height; y += step)
      out.insert(out.end(), rows.begin() + y * width, rows.begin() + (y + 1) * width);
  return out;
}

Indices randomIndices(std::size_t n, int colours, unsigned seed) {
  std::mt19937 random(seed);
  Indices v(n);
  for (auto& i : v) i = static_cast<std::uint8_t>(random() % colours);
  return v;
}

TEST(GifDecoder, EveryShapeOfStreamDecodesToItsColours) {
  struct Case {
    const char* what;
    GifSpec spec;
    Indices indices;  // row by row, top first
  };
  Indices stripes(12 * 7);
  for (std::size_t i = 0; i < stripes.size(); ++i) stripes[i] = static_cast<std::uint8_t>(i / 12 % 3);
  const Case cases[] = {
      {"one pixel", {1, 1, 2}, {1}},
      {"a long run, so codes name the string being made", {60, 1, 2}, Indices(60, 0)},
      {"noise in 256 colours, so the table fills and is cleared", {150, 110, 8}, randomIndices(150 * 110, 256, 1)},
      {"noise in 16 colours, interlaced", {9, 17, 4, true}, randomIndices(9 * 17, 16, 2)},
      {"stripes with a transparent colour", {12, 7, 2, false, 2}, stripes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Indices stored = c.spec.interlaced ? interlace(c.indices, c.spec.width, c.spec.height) : c.indices;
    std::string error;
    const auto image = decodeGif(gifFile(c.spec, lzw(stored, c.spec.minCodeSize)), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, c.spec.width);
    ASSERT_EQ(image->height, c.spec.height);
    ASSERT_EQ(image->pixels.size(), c.indices.size());
    int wrong = 0;
    for (std::size_t i = 0; i < c.indices.size(); ++i) {
      const Color32 want = c.indices[i] == c.spec.transparent ? Color32{0, 0, 0, 0} : colourOf(c.indices[i]);
      wrong += image->pixels[i] != want;
    }
    EXPECT_EQ(wrong, 0) << "pixels of another colour";
  }
}

Bytes fromHex(std::string_view hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return b;
}

/// Three-bit codes: with a code size of 2, the first three codes after a clear are that wide.
Bytes codes3(std::initializer_list<int> codes) {
  BitWriter w;
  for (const int c : codes) w.put(c, 3);
  return w.finish();
}

TEST(GifDecoder, EveryWayAStreamBreaksIsAnError) {
  const GifSpec twoByTwo{2, 2, 2};
  GifSpec noTable = twoByTwo;
  noTable.colourTable = false;
  const Bytes pixels = lzw({0, 1, 2, 3}, 2);
  const Bytes whole = gifFile(twoByTwo, pixels);
  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
  };
  const Case cases[] = {
      {"a code past the table", gifFile(twoByTwo, codes3({4, 0, 7})), "it names a string not yet made"},
      {"a first code that is no colour", gifFile(twoByTwo, codes3({4, 6})), "it names a string before any is made"},
      {"the end code before the last pixel", gifFile(twoByTwo, codes3({4, 0, 1, 5})),
       "the GIF's image data ends before its last pixel"},
      {"data for fewer pixels than the image has", gifFile({2, 3, 2}, pixels),
       "the GIF's image data ends before its last pixel"},
      {"no colour table", gifFile(noTable, pixels), "the GIF's first image has no colour table"},
      {"cut inside the colour table", Bytes(whole.begin(), whole.begin() + 100), "cut short in its colour table"},
      {"cut before the image", Bytes(whole.begin(), whole.begin() + 13 + 768), "the GIF ends before its first image"},
      {"a stray byte before the image",
       [&] {
         Bytes b(whole.begin(), whole.begin() + 13 + 768);
         b.push_back('x');
         return b;
       }(),
       "the GIF has no image before"},
      {"not a GIF", Bytes{'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0}, "it is not a GIF87a or GIF89a file"},
      // Found by the picture fuzzer: an image whose data starts with a code the table does not
      // hold; SDL_image's decoder freed a wild pointer on it (and segfaults on it outside ASan).
      {"fuzzed, 164 bytes",
       fromHex("474946383761d8010000460d002c47ff0d00490034019191b189504e470d0a1a0a9191024946383761d800540046"
               "0d000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "00000000000000000000000000000000000000000000002c4700"),
       "it names a string before any is made"},
  };
  std::string error;
  ASSERT_TRUE(decodeGif(whole, error)) << "the stream the broken ones are made from: " << error;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(decodeGif(c.bytes, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace pz::test
