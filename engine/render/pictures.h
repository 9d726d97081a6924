#pragma once
// Pictures from files and bytes (PNG, JPEG and whatever else SDL2_image reads) and sprites made
// from pixels. None of this needs a window; textures are uploaded to the screen lazily when drawn.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/assets.h"

namespace pz {

class Log;

/// Decodes a picture held in memory; null, with an error line naming `name`, when it is not one or
/// is larger than PictureLimits allows (picture_reader.h).
std::shared_ptr<Texture> decodePicture(const void* bytes, std::size_t size, const std::string& name, Log& log);
/// Reads and decodes a picture file; null, with an error line, when it is missing, not a picture
/// or too large.
std::shared_ptr<Texture> loadPicture(const std::filesystem::path& file, Log& log);
/// Writes a texture as PNG; false, with an error line, on failure.
bool savePicture(const Texture& texture, const std::filesystem::path& file, Log& log);

/// A sprite over the whole of a new texture of w × h pixels (row 0 at the top), point filtered.
std::shared_ptr<Sprite> spriteFromPixels(int w, int h, std::vector<Color32> pixels, float pixelsPerUnit = 32,
                                         Vec2 pivot = {0.5f, 0.5f});
/// A sprite over the whole texture; null when texture is null.
std::shared_ptr<Sprite> spriteFromTexture(std::shared_ptr<Texture> texture, float pixelsPerUnit = 32,
                                          Vec2 pivot = {0.5f, 0.5f});

}  // namespace pz
