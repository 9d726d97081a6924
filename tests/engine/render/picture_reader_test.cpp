// Pictures from outside within limits: the size read from the header before any decoding, the
// refusal of pictures over the limits, decoding in the background, and the placeholder.

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <fstream>
#include <set>
#include <string_view>
#include <thread>

#include "engine/core/content.h"
#include "engine/render/picture_reader.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put(Bytes& b, std::uint32_t v, int size, bool big) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * (big ? size - 1 - i : i))));
}

/// The start of a PNG: signature and IHDR (8-bit RGBA). The header check needs no more.
Bytes pngDeclaring(std::uint32_t w, std::uint32_t h) {
  Bytes b{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  put(b, w, 4, true);
  put(b, h, 4, true);
  b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
  return b;
}

/// A JPEG whose first frame (after an APP0 segment and a fill byte) declares w × h.
Bytes jpegDeclaring(std::uint16_t w, std::uint16_t h) {
  Bytes b{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xFF, 0xC2, 0, 11, 8};
  put(b, h, 2, true);
  put(b, w, 2, true);
  b.insert(b.end(), {1, 1, 0x11, 0});
  return b;
}

/// A GIF with a logical screen of sw × sh, a global colour table of 2 << tableBits entries, a
/// comment extension, then an image of w × h up to the LZW code size that starts its data.
Bytes gifDeclaring(std::uint16_t sw, std::uint16_t sh, std::uint16_t w, std::uint16_t h, int tableBits = 0) {
  Bytes b{'G', 'I', 'F', '8', '9', 'a'};
  put(b, sw, 2, false);
  put(b, sh, 2, false);
  b.insert(b.end(), {static_cast<std::uint8_t>(0x80 | tableBits), 0, 0});
  b.insert(b.end(), std::size_t{3} << (tableBits + 1), 255);
  b.insert(b.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0});  // comment
  b.insert(b.end(), {0x2C, 0, 0, 0, 0});
  put(b, w, 2, false);
  put(b, h, 2, false);
  b.insert(b.end(), {0, 2});  // no local colour table; code size 2
  return b;
}

Bytes bmpDeclaring(std::int32_t w, std::int32_t h) {
  Bytes b{'B', 'M'};
  b.resize(14, 0);
  put(b, 40, 4, false);
  put(b, static_cast<std::uint32_t>(w), 4, false);
  put(b, static_cast<std::uint32_t>(h), 4, false);
  return b;
}

TEST(PictureHeader, TheSizeComesFromTheHeaderOfEachFormat) {
  struct Case {
    const char* what;
    Bytes bytes;
    PictureFormat format;
    int width, height;
  };
  const Case cases[] = {
      {"png", pngDeclaring(20000, 20000), PictureFormat::Png, 20000, 20000},
      {"jpeg", jpegDeclaring(640, 480), PictureFormat::Jpeg, 640, 480},
      {"gif, image larger than its screen", gifDeclaring(10, 10, 20000, 7), PictureFormat::Gif, 20000, 10},
      {"gif with a 16-colour table", gifDeclaring(10, 10, 300, 7, 3), PictureFormat::Gif, 300, 10},
      {"bmp, rows top down", bmpDeclaring(300, -200), PictureFormat::Bmp, 300, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto header = readPictureHeader(c.bytes, error);
    ASSERT_TRUE(header) << error;
    EXPECT_EQ(header->format, c.format);
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
  }
}

TEST(PictureHeader, AnythingItCannotSizeIsRefused) {
  const Bytes png = pngDeclaring(4, 4);
  Bytes noIhdr = png;
  noIhdr[12] = 'X';
  const std::string text = "this is not a picture at all";
  const Bytes cases[] = {
      {},
      Bytes(text.begin(), text.end()),
      Bytes(png.begin(), png.begin() + 20),  // cut inside IHDR
      noIhdr,
      pngDeclaring(0, 4),
      pngDeclaring(0x80000000u, 4),
      {0xFF, 0xD8, 0xFF, 0xDA, 0, 2},                          // scan data before any frame
      {0xFF, 0xD8, 0xFF, 0xC0, 0, 20, 8, 0},                   // frame cut short
      {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0},  // colour table past the end
      bmpDeclaring(-5, 5),
  };
  for (const Bytes& bytes : cases) {
    std::string error;
    EXPECT_FALSE(readPictureHeader(bytes, error)) << bytes.size() << " bytes";
    EXPECT_FALSE(error.empty());
  }
}

TEST(PictureHeader, TheLimitsAreASideAndAPixelCount) {
  struct Case {
    int width, height;
    bool allowed;
  };
  const Case cases[] = {{4096, 3906, true}, {1, 4096, true},     {4097, 1, false},
                        {1, 4097, false},   {4000, 4001, false}, {20000, 20000, false}};
  for (const Case& c : cases) {
    const std::string fault = pictureSizeFault({PictureFormat::Png, c.width, c.height});
    EXPECT_EQ(fault.empty(), c.allowed) << c.width << " x " << c.height << ": " << fault;
  }
  std::string error;
  EXPECT_FALSE(checkPictureHeader(pngDeclaring(20000, 20000), error));
  EXPECT_EQ(error,
            "it is 20000 x 20000 pixels; a picture may be at most 4096 pixels a side and 16000000 pixels in all");
}

using PictureReaderTest = RenderFixture;

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

TEST_F(PictureReaderTest, APictureDeclaringTwentyThousandASideNeverReachesTheDrawing) {
  writeBytes(dataDir() / "sprites" / "huge.png", pngDeclaring(20000, 20000));
  EXPECT_EQ(render().loadSprite("huge"), nullptr);
  EXPECT_TRUE(loggedError("huge.png: it is 20000 x 20000 pixels"));
  const Bytes bytes = pngDeclaring(20000, 20000);
  EXPECT_EQ(decodePicture(bytes.data(), bytes.size(), "upload", engine().log()), nullptr);
  EXPECT_TRUE(loggedError("upload: it is 20000 x 20000 pixels"));

  // A scene naming it fails as for any bad sprite, and drawing goes on.
  std::filesystem::create_directories(dataDir() / "scenes");
  std::ofstream(dataDir() / "scenes" / "Huge.json") << R"({ "objects": [ { "name": "thing", "components": [
      { "kind": "SpriteRenderer", "sprite": { "sprite": "huge" } } ] } ] })";
  EXPECT_FALSE(engine().content().buildScene("Huge", scene()));
  addCamera();
  EXPECT_TRUE(shoot());
}

// The header reader must agree with real encoders: a picture written as JPEG and as BMP by SDL
// is sized from its header and decodes at that size.
TEST_F(PictureReaderTest, PicturesFromRealEncodersAreSizedAndDecoded) {
  std::vector<Color32> pixels(static_cast<std::size_t>(40 * 24), kRed);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 40, 24, 32, 40 * 4, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(surface, nullptr);
  const auto jpeg = dataDir() / "real.jpg", bmp = dataDir() / "real.bmp";
  ASSERT_EQ(IMG_SaveJPG(surface, jpeg.c_str(), 90), 0) << IMG_GetError();
  ASSERT_EQ(SDL_SaveBMP(surface, bmp.c_str()), 0) << SDL_GetError();
  SDL_FreeSurface(surface);
  for (const auto& [file, format] : {std::pair{jpeg, PictureFormat::Jpeg}, std::pair{bmp, PictureFormat::Bmp}}) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto header = readPictureHeader(bytes, error);
    ASSERT_TRUE(header) << error;
    EXPECT_EQ(header->format, format);
    EXPECT_EQ(header->width, 40);
    EXPECT_EQ(header->height, 24);
    const auto texture = loadPicture(file, engine().log());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 40);
    EXPECT_EQ(texture->height(), 24);
    EXPECT_TRUE(near(texture->pixel(20, 12), kRed, 24));
  }
}

// Only the decoder of the format the header was checked for may see the bytes: a file that
// passes the JPEG header check but then holds an SVG drawing is not drawn by SDL_image's SVG
// decoder, whose own signature test would otherwise pick it.
TEST(PictureReader, OnlyTheCheckedFormatsDecoderSeesTheBytes) {
  // A frame of 257 x 257 in a segment 257 bytes long; SDL_image looks for "<svg" only up to the
  // first zero byte, so the header holds none.
  Bytes bytes{0xFF, 0xD8, 0xFF, 0xC0, 1, 1, 8, 1, 1, 1, 1, 1, 0x11, 1};
  const std::string svg =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
  bytes.insert(bytes.end(), svg.begin(), svg.end());
  bytes.resize(4 + 257, ' ');
  std::string error;
  ASSERT_TRUE(checkPictureHeader(bytes, error)) << error;
  SDL_Surface* guessed = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, "JPG");
  ASSERT_NE(guessed, nullptr) << "SDL_image's typed load is expected to guess SVG here";
  SDL_FreeSurface(guessed);
  EXPECT_EQ(decodeCheckedPicture(bytes, "svg in a jpeg", error), nullptr);
  EXPECT_FALSE(error.empty());
}

Bytes fromHex(std::string_view hex) {
  Bytes b;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    b.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return b;
}

/// Where the first chunk of this type starts (at its length field) in a whole PNG.
std::size_t chunkAt(const Bytes& png, std::string_view type) {
  std::size_t at = 8;
  while (std::string_view(reinterpret_cast<const char*>(png.data()) + at + 4, 4) != type)
    at += 12 + ((std::size_t{png[at]} << 24) | (png[at + 1] << 16) | (png[at + 2] << 8) | png[at + 3]);
  return at;
}

// Every chunk of a PNG, up to IEND, must lie whole in the file before libpng sees it: SDL_image's
// reader ignores a short read, so a chunk claiming more than the file holds kept libpng inflating
// stale bytes for as long as the claim (over half a minute for the fuzzer's 248 bytes).
TEST_F(PictureReaderTest, APngWhoseChunksRunPastTheEndIsRefusedBeforeDecoding) {
  const auto file = dataDir() / "whole.png";
  ASSERT_TRUE(savePicture(Texture(3, 2, std::vector<Color32>(6, kRed)), file, engine().log()));
  std::ifstream in(file, std::ios::binary);
  const Bytes png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t idat = chunkAt(png, "IDAT");
  auto withIdatLength = [&](std::uint32_t length) {
    Bytes b = png;
    for (int i = 0; i < 4; ++i) b[idat + i] = static_cast<std::uint8_t>(length >> (24 - 8 * i));
    return b;
  };
  Bytes trailing = png;
  trailing.insert(trailing.end(), {'m', 'o', 'r', 'e'});
  std::string error;
  for (const Bytes& whole : {png, trailing}) {
    const auto texture = decodeCheckedPicture(whole, "whole", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 3);
  }

  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
  };
  const Case cases[] = {
      {"cut before IEND", Bytes(png.begin(), png.end() - 12), "the PNG is cut short before its IEND chunk"},
      {"cut inside IDAT", Bytes(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(idat) + 10),
       "the PNG is cut short: its IDAT chunk claims"},
      {"IDAT claiming 1.8 GB", withIdatLength(0x6e000000), "its IDAT chunk claims 1845493760 bytes and runs past"},
      {"IDAT length out of range", withIdatLength(0x80000000), "the PNG's IDAT chunk declares an impossible length"},
      // Found by the picture fuzzer: a sprite whose IDAT length was overwritten; 10 s and 31 s
      // in the decoder before.
      {"fuzzed, 155 bytes",
       fromHex("89504e470d0a1a0a0000000d49484452000000220000002208060000003a470bc2424d006e494441545885edd8bb0d80"
               "301004d13944170e5c01bd4001544cc2a70190a00e1322adc8ed605f05a3cbf60220a7a150d1f51c11390de5bcf72a01"
               "ebb201304e335d95821f0e510e510e510e510e510e510e510e510e220000002208060000003a47e043160030600000c6"
               "a3e6054ab412160d3ae40c"),
       "its IDAT chunk claims 1112342638 bytes"},
      {"fuzzed, 248 bytes",
       fromHex("89504e470d0a1a0a0000000d49484452000000220000002208060000003a470bc26e000000494441545885edd8bb0d80"
               "301004d13944170e5c01bd4001544cc2a70190a00e1322adc8ed605f05a3cbf60220a7a150d1f51c11390de5bcf72a01"
               "ebb201304e335d95821f0e510e510e510e510e510e510e510e510e510e510e510e510e510e513d7c89504e470d0a1a0a"
               "0000000d4948445200000022000000220800000000000000000000000000000000000000000000000000000000000000"
               "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
               "00b412160d3ae40c"),
       "its IDAT chunk claims 1845493760 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(checkPictureHeader(c.bytes, error)) << "the header alone passes: " << error;
    EXPECT_EQ(decodeCheckedPicture(c.bytes, c.what, error), nullptr);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
  // The game's own loading says so in the log, and goes on without the sprite.
  writeBytes(dataDir() / "sprites" / "cut.png", cases[2].bytes);
  EXPECT_EQ(render().loadSprite("cut"), nullptr);
  EXPECT_TRUE(loggedError("cut.png: the PNG is cut short: its IDAT chunk claims"));
}

// A GIF's header counts the larger of its logical screen and its first image on each side, so
// whether a decoder makes the image alone (SDL_image does) or draws it onto the screen, what it
// makes fits inside the size the limits were checked against.
TEST(PictureReader, AGifDecodesToNoMoreThanItsHeaderDeclared) {
  // A two-colour screen of 1 x 1 and an image of 1 x 1 at 0, 0, LZW-coded: clear, pixel 0, end.
  const Bytes onePixel{'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0,    0, 0, 255, 255,
                       255, 0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 1, 0, 0x3B};
  Bytes onWideScreen = onePixel;
  onWideScreen[6] = 4;  // a screen of 4 x 3 around the one pixel
  onWideScreen[8] = 3;
  struct Case {
    const char* what;
    Bytes bytes;
    int width, height;  // as the header declares
  };
  const Case cases[] = {
      {"one pixel", onePixel, 1, 1},
      {"one pixel on a wider screen", onWideScreen, 4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    const auto header = checkPictureHeader(c.bytes, error);
    ASSERT_TRUE(header) << error;
    EXPECT_EQ(header->width, c.width);
    EXPECT_EQ(header->height, c.height);
    const auto texture = decodeCheckedPicture(c.bytes, c.what, error);
    ASSERT_TRUE(texture) << error;
    EXPECT_LE(texture->width(), header->width);
    EXPECT_LE(texture->height(), header->height);
  }
}

// A GIF's first image must start well before any decoding: when SDL_image cannot start an image's
// data it goes on through the bytes that follow, takes the next 0x2C it meets for an image
// descriptor and makes that image at whatever size it declares, unchecked.
TEST(PictureReader, AGifWhoseFirstImageCannotStartIsRefused) {
  Bytes codeSize1 = gifDeclaring(4, 4, 4, 4);
  codeSize1.back() = 1;
  Bytes codeSize9 = codeSize1;
  codeSize9.back() = 9;
  Bytes noData = codeSize1;
  noData.pop_back();
  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
  };
  const Case cases[] = {
      {"code size 1", codeSize1, "its data starts with an LZW code size of 1, not 2 to 8"},
      {"code size 9", codeSize9, "its data starts with an LZW code size of 9, not 2 to 8"},
      {"cut before the data", noData, "the GIF is cut short before its first image's data"},
      {"an image of no pixels on a screen that has some", gifDeclaring(4, 4, 0, 4),
       "the GIF's first image has no pixels"},
      // Found by the picture fuzzer: a first image of 84 x 3398 with a code size of 44; SDL_image
      // went on to a "descriptor" inside the bytes after it and asked for 3.5 GB for 65534 x 54271.
      {"fuzzed, 42 bytes",
       fromHex("474946383761d8005400460d002c4761d8005400460d002c47002cc0fffe00feffffd3490001ff010000"),
       "an LZW code size of 44"},
      // Also found by it: a screen of 1 x 2057 and an image of 256 x 511 with a code size of 0.
      {"fuzzed, 24 bytes", fromHex("47494638376101000908460d002c47002c490001ff010000"), "an LZW code size of 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(readPictureHeader(c.bytes, error));
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(decodeCheckedPicture(c.bytes, c.what, error), nullptr);
  }
}

// The picture fuzzer's seeds of the formats the sprites lack must stay pictures that decode, or
// fuzzing those decoders starts from nothing.
TEST(PictureReader, TheFuzzersSeedsDecodeAtTheirHeadersSize) {
  const std::filesystem::path seeds = std::filesystem::path(PZ_SOURCE_DIR) / "fuzz" / "picture" / "seeds";
  std::set<PictureFormat> formats;
  for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
    SCOPED_TRACE(entry.path().filename().string());
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto header = checkPictureHeader(bytes, error);
    ASSERT_TRUE(header) << error;
    const auto texture = decodeCheckedPicture(bytes, "seed", error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), header->width);
    EXPECT_EQ(texture->height(), header->height);
    formats.insert(header->format);
  }
  EXPECT_EQ(formats, (std::set<PictureFormat>{PictureFormat::Jpeg, PictureFormat::Gif, PictureFormat::Bmp}));
}

// GIFs are decoded by the game itself, not SDL_image; on GIFs from a real encoder (ImageMagick:
// interlaced, with a transparent colour, one of 256 colours) the two agree pixel for pixel.
TEST(PictureReader, TheGamesGifDecoderAgreesWithSdlImageOnRealGifs) {
  const std::filesystem::path seeds = std::filesystem::path(PZ_SOURCE_DIR) / "fuzz" / "picture" / "seeds";
  for (const char* file : {"gradient-interlaced.gif", "circle-transparent.gif", "wide.gif"}) {
    SCOPED_TRACE(file);
    std::ifstream in(seeds / file, std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto texture = decodeCheckedPicture(bytes, file, error);
    ASSERT_TRUE(texture) << error;
    // IMG_LoadGIF_RW leaves its source open: it is closed here.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = IMG_LoadGIF_RW(source);
    SDL_RWclose(source);
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(rgba, nullptr);
    ASSERT_EQ(texture->width(), rgba->w);
    ASSERT_EQ(texture->height(), rgba->h);
    int wrong = 0, clear = 0;
    for (int y = 0; y < rgba->h; ++y) {
      for (int x = 0; x < rgba->w; ++x) {
        const auto* p = static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch + 4 * x;
        const Color32 theirs{p[0], p[1], p[2], p[3]}, ours = texture->pixel(x, y);
        clear += ours.a == 0;
        // A transparent pixel's colour is nobody's business.
        wrong += theirs.a == 0 && ours.a == 0 ? 0 : theirs != ours;
      }
    }
    SDL_FreeSurface(rgba);
    EXPECT_EQ(wrong, 0);
    if (std::string_view(file) == "circle-transparent.gif") {
      EXPECT_GT(clear, 0);
    }
  }
}

TEST_F(PictureReaderTest, ARealPictureWithinTheLimitsDecodesInTheBackground) {
  std::vector<Color32> pixels(6, kRed);
  pixels[0] = kGreen;
  const auto file = dataDir() / "small.png";
  ASSERT_TRUE(savePicture(Texture(3, 2, pixels), file, engine().log()));
  std::ifstream in(file, std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  PictureDecoder decoder;
  std::vector<std::pair<std::shared_ptr<Texture>, std::string>> results;
  auto keep = [&](std::shared_ptr<Texture> t, const std::string& e) { results.emplace_back(std::move(t), e); };
  decoder.decode(bytes, "small", keep);
  decoder.decode(pngDeclaring(20000, 20000), "huge", keep);
  decoder.decode({'n', 'o'}, "junk", keep);
  EXPECT_TRUE(results.empty()) << "nothing is handed back before a poll";
  for (int i = 0; i < 500 && decoder.pending() > 0; ++i) {
    decoder.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_EQ(results.size(), 3u);
  int decoded = 0;
  for (const auto& [texture, error] : results) {
    if (!texture) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    ++decoded;
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->pixels(), pixels);
  }
  EXPECT_EQ(decoded, 1);
}

TEST_F(PictureReaderTest, ThePlaceholderIsSmallAndPlainlyVisible) {
  const auto placeholder = placeholderSprite();
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(placeholder, placeholderSprite()) << "shared";
  EXPECT_EQ(placeholder->size(), (Vec2{1, 1}));
  addCamera(Color{0, 0, 1, 1});
  SpriteRenderer& r = addSprite("body", placeholder);
  r.transform().setLocalScale({4, 4, 1});
  const auto shot = shoot();
  ASSERT_TRUE(shot);
  int magenta = 0, black = 0;
  for (const Color32& p : shot->pixels()) {
    magenta += near(p, Color32{255, 0, 255, 255});
    black += near(p, kBlack);
  }
  EXPECT_GT(magenta, 1000);
  EXPECT_GT(black, 1000);
}

}  // namespace
}  // namespace pz::test
