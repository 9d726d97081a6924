/*
 * Every picture read here goes through decodeCheckedPicture, whether it starts as memory in
 * decodePicture or as a file in loadPicture, and a failure becomes a null result plus one log
 * line. Saving goes the other way, through a temporary file that takes the target's name only once
 * it is complete. The two sprite makers wrap a texture, new or given, in a Sprite.
 */
#include "engine/render/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/files.h"
#include "engine/platform/log.h"
#include "engine/render/picture_reader.h"

namespace pz {

namespace {
/// No picture within the size limits needs a larger file.
constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;
}  // namespace

std::shared_ptr<Texture> decodePicture(const void* bytes, std::size_t size, const std::string& name, Log& log) {
  // Preset for null or zero-length input, which never reaches the decoder.
  std::string error = "the data is empty";
  std::shared_ptr<Texture> texture;
  if (bytes && size > 0) texture = decodeCheckedPicture({static_cast<const std::uint8_t*>(bytes), size}, name, error);
  if (!texture) log.error("cannot read picture " + name + ": " + error);
  return texture;
}

std::shared_ptr<Texture> loadPicture(const std::filesystem::path& file, Log& log) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log.error("cannot read picture " + file.string() + ": no such file");
    return nullptr;
  }
  std::string error;
  const auto bytes = readWholeFile(file, error, kMaxPictureFileBytes);
  // Whichever step fails, reading or decoding, leaves its reason in error for the one log line
  // below. The texture is named by the stem, so ship.png gives "ship".
  auto texture = bytes ? decodeCheckedPicture(*bytes, file.stem().string(), error) : nullptr;
  if (!texture) log.error("cannot read picture " + file.string() + ": " + error);
  return texture;
}

bool savePicture(const Texture& texture, const std::filesystem::path& file, Log& log) {
  if (texture.width() <= 0 || texture.height() <= 0) {
    log.error("cannot write " + file.string() + ": the picture is empty");
    return false;
  }
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  // SDL wants a mutable pointer but only reads the pixels here.
  auto* pixels = const_cast<Color32*>(texture.pixels().data());
  // The surface borrows the texture's pixels instead of copying them, so freeing it leaves them
  // intact.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture.width(), texture.height(), 32,
                                                            texture.width() * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    log.error("cannot write " + file.string() + ": " + SDL_GetError());
    return false;
  }
  // Written beside the target and renamed, so a reader never sees half a file.
  const std::filesystem::path partial = file.string() + ".part";
  const bool saved = IMG_SavePNG(surface, partial.string().c_str()) == 0;
  SDL_FreeSurface(surface);
  if (saved) std::filesystem::rename(partial, file, ec);
  // A folder that could not be created shows up here as a failed save, since that earlier ec is
  // not tested.
  if (!saved || ec) {
    log.error("cannot write " + file.string() + ": " + (saved ? ec.message() : std::string(IMG_GetError())));
    std::filesystem::remove(partial, ec);
    return false;
  }
  return true;
}

std::shared_ptr<Sprite> spriteFromPixels(int w, int h, std::vector<Color32> pixels, float pixelsPerUnit, Vec2 pivot) {
  auto texture = std::make_shared<Texture>(w, h, std::move(pixels));
  texture->filter = FilterMode::Point;
  return std::make_shared<Sprite>(std::move(texture), pixelsPerUnit, pivot);
}

std::shared_ptr<Sprite> spriteFromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit, Vec2 pivot) {
  if (!texture) return nullptr;
  // The texture keeps the filter it came with, unlike in spriteFromPixels.
  return std::make_shared<Sprite>(std::move(texture), pixelsPerUnit, pivot);
}

}  // namespace pz
