// Pictures from files: sprites by name, broken files, and writing PNGs.

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/content.h"
#include "engine/core/scene.h"
#include "tests/engine/render/render_fixture.h"

namespace pz::test {
namespace {

using PictureTest = RenderFixture;

// Makes the parent folders first, because std::ofstream creates files but not directories. Binary
// mode keeps every byte as given, which the truncated PNG below needs for its line-end characters.
// The temporary stream closes at the end of the statement, so the file is complete before the
// engine reads it.
void writeText(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

TEST_F(PictureTest, SpritesLoadByNameOnceWithTheGamesSettings) {
  std::vector<Color32> pixels(64 * 32, kRed);
  // One odd pixel in the top left corner tells whether rows were flipped or mirrored on the way
  // through the file.
  pixels[0] = kGreen;
  ASSERT_TRUE(savePicture(Texture(64, 32, pixels), dataDir() / "sprites" / "wide.png", engine().log()));
  auto sprite = engine().content().spriteLoader("wide");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->width(), 64);
  EXPECT_EQ(sprite->height(), 32);
  // At 32 pixels a unit the 64 × 32 picture measures 64/32 = 2 by 32/32 = 1 units, the size
  // checked below.
  EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 32);
  EXPECT_EQ(sprite->pivot(), (Vec2{0.5f, 0.5f}));
  EXPECT_EQ(sprite->size(), (Vec2{2, 1}));
  EXPECT_EQ(sprite->texture()->filter, FilterMode::Point);
  EXPECT_EQ(sprite->pixel(0, 0), kGreen) << "row 0 is the top";
  EXPECT_EQ(sprite->pixel(1, 0), kRed);
  // Compares the shared pointers, not the pixels: an equal picture loaded a second time would fail
  // here.
  EXPECT_EQ(render().loadSprite("wide"), sprite) << "loaded once and shared";
}

TEST_F(PictureTest, ABrokenPictureIsAnErrorLineAndNoSprite) {
  writeText(dataDir() / "sprites" / "broken.png", "this is not a picture at all");
  // The length of 16 is passed because the bytes hold zeros, where a plain C string would end.
  // They are the 8 byte PNG signature, a chunk length of 13 and the chunk name IHDR, so the file
  // stops just before the header's data.
  writeText(dataDir() / "sprites" / "truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  for (const char* name : {"broken", "truncated", "missing"}) {
    SCOPED_TRACE(name);
    // Cleared for each name, so an error line left by the name before cannot satisfy the check.
    engine().log().clearRecent();
    EXPECT_EQ(render().loadSprite(name), nullptr);
    EXPECT_TRUE(loggedError(name));
  }
  EXPECT_EQ(render().loadPicture(dataDir() / "sprites" / "broken.png"), nullptr);
  const std::string junk = "GIF89a nonsense";
  EXPECT_EQ(decodePicture(junk.data(), junk.size(), "upload", engine().log()), nullptr);
  EXPECT_TRUE(loggedError("upload"));
  EXPECT_EQ(decodePicture(nullptr, 0, "nothing", engine().log()), nullptr);
}

TEST_F(PictureTest, ASceneNamingABrokenSpriteFailsToLoadWithoutACrash) {
  writeText(dataDir() / "sprites" / "broken.png", "not a png");
  writeText(dataDir() / "scenes" / "Bad.json",
            R"({ "objects": [ { "name": "thing", "components": [
                 { "kind": "SpriteRenderer", "sprite": { "sprite": "broken" } } ] } ] })");
  engine().log().clearRecent();
  EXPECT_FALSE(engine().content().buildScene("Bad", scene()));
  EXPECT_TRUE(loggedError("broken"));
  addCamera();
  EXPECT_TRUE(shoot()) << "drawing goes on";
}

TEST_F(PictureTest, ASpriteNameFromAFileNeverLeavesTheSpritesFolder) {
  // Real pictures wait where each name would lead, so only the name check keeps them out.
  const Texture picture(2, 2, std::vector<Color32>(4, kRed));
  ASSERT_TRUE(savePicture(picture, dataDir() / "outside.png", engine().log()));
  ASSERT_TRUE(savePicture(picture, dataDir() / "sprites" / "sub" / "inner.png", engine().log()));
  // An absolute path is in the list because joining one to a folder with std::filesystem's / drops
  // the folder. The backslash form counts as a path separator on Windows.
  const std::string names[] = {(dataDir() / "outside").string(), "../outside", "sub/inner", "sub\\inner", ".."};
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // The name goes through dump() to be quoted and escaped: the bare backslash in sub\inner would
    // make the scene invalid JSON, and the load would fail before the name was looked at.
    writeText(dataDir() / "scenes" / "Bad.json", R"({ "objects": [ { "name": "thing", "components": [
                 { "kind": "SpriteRenderer", "sprite": { "sprite": )" +
                                                     nlohmann::json(name).dump() + R"( } } ] } ] })");
    engine().log().clearRecent();
    EXPECT_FALSE(engine().content().buildScene("Bad", scene()));
    EXPECT_TRUE(loggedError("Bad.json: /objects/0/components/0/sprite: "));
    EXPECT_TRUE(loggedError("is not a plain name"));
    EXPECT_TRUE(scene().objects().empty());
    EXPECT_EQ(render().loadSprite(name), nullptr) << "asked directly, as the level file does";
  }
}

TEST_F(PictureTest, DecodedBytesAndPixelSpritesMatch) {
  // The last pixel is partly transparent, so colours scaled by their alpha on saving or loading
  // would show as a difference.
  std::vector<Color32> pixels = {kRed, kGreen, kBlue, {10, 20, 30, 40}};
  const auto file = dataDir() / "two.png";
  ASSERT_TRUE(savePicture(Texture(2, 2, pixels), file, engine().log()));
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep the line from being parsed as a function
  // declaration.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto texture = decodePicture(bytes.data(), bytes.size(), "two", engine().log());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->pixels(), pixels);
  // 64 pixels a unit gives 64/64 = 1 by 32/64 = 0.5 units.
  auto sprite = spriteFromPixels(64, 32, std::vector<Color32>(64 * 32), 64);
  EXPECT_EQ(sprite->size(), (Vec2{1, 0.5f})) << "an imported picture one unit wide";
}

}  // namespace
}  // namespace pz::test
