#include "engine/render/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include "engine/platform/log.h"

namespace pz {

namespace {

/// Copies any SDL surface into a texture of RGBA8 pixels, row 0 at the top.
std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, const std::string& name) {
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!rgba) return nullptr;
  std::vector<Color32> pixels(static_cast<std::size_t>(rgba->w) * rgba->h);
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x)
      pixels[static_cast<std::size_t>(y) * rgba->w + x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
  }
  SDL_UnlockSurface(rgba);
  auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels));
  texture->name = name;
  SDL_FreeSurface(rgba);
  return texture;
}

}  // namespace

std::shared_ptr<Texture> decodePicture(const void* bytes, std::size_t size, const std::string& name, Log& log) {
  if (!bytes || size == 0) {
    log.error("cannot read picture " + name + ": the data is empty");
    return nullptr;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
  SDL_Surface* surface = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    log.error("cannot read picture " + name + ": " + (surface ? "it has no pixels" : IMG_GetError()));
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  auto texture = textureFromSurface(surface, name);
  SDL_FreeSurface(surface);
  if (!texture) log.error("cannot read picture " + name + ": " + SDL_GetError());
  return texture;
}

std::shared_ptr<Texture> loadPicture(const std::filesystem::path& file, Log& log) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    log.error("cannot read picture " + file.string() + ": no such file");
    return nullptr;
  }
  SDL_Surface* surface = IMG_Load(file.string().c_str());
  if (!surface || surface->w <= 0 || surface->h <= 0) {
    log.error("cannot read picture " + file.string() + ": " + (surface ? "it has no pixels" : IMG_GetError()));
    if (surface) SDL_FreeSurface(surface);
    return nullptr;
  }
  auto texture = textureFromSurface(surface, file.stem().string());
  SDL_FreeSurface(surface);
  if (!texture) log.error("cannot read picture " + file.string() + ": " + SDL_GetError());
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
  return std::make_shared<Sprite>(std::move(texture), pixelsPerUnit, pivot);
}

}  // namespace pz
