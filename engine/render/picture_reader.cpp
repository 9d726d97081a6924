#include "engine/render/picture_reader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <future>

#include "engine/render/gif_decoder.h"

namespace pz {

namespace {

/// Copies any SDL surface into a texture of RGBA8 pixels, row 0 at the top; null when SDL
/// cannot convert it.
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

/// SDL_image loads its format libraries on first use; done once up front so that decodes on
/// several threads never race to do it.
void prepareDecoders() {
  static const bool ready = [] {
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    return true;
  }();
  (void)ready;
}

/// The decoder of exactly one format. SDL_image's typed load takes its type only as a hint and
/// tries every decoder whose signature test passes first, so bytes that pass the JPEG header
/// check yet fail SDL's own JPEG test would reach the SVG, TIFF or XCF decoders.
SDL_Surface* decodeAs(PictureFormat format, SDL_RWops* rw) {
  switch (format) {
    case PictureFormat::Png: return IMG_LoadPNG_RW(rw);
    case PictureFormat::Jpeg: return IMG_LoadJPG_RW(rw);
    case PictureFormat::Gif: break;  // decoded by decodeGif, never by SDL_image
    case PictureFormat::Bmp: return IMG_LoadBMP_RW(rw);
  }
  return nullptr;
}

/// A GIF through the game's own decoder, which makes the first image alone: never larger than the
/// header check's size, which counted the logical screen too.
std::shared_ptr<Texture> decodeCheckedGif(std::span<const std::uint8_t> bytes, const PictureHeader& header,
                                          const std::string& name, std::string& error, const PictureLimits& limits) {
  auto image = decodeGif(bytes, error);
  if (!image) return nullptr;
  error = pictureSizeFault({header.format, image->width, image->height}, limits);
  if (!error.empty()) return nullptr;
  auto texture = std::make_shared<Texture>(image->width, image->height, std::move(image->pixels));
  texture->name = name;
  return texture;
}

}  // namespace

std::shared_ptr<Texture> decodeCheckedPicture(std::span<const std::uint8_t> bytes, const std::string& name,
                                              std::string& error, const PictureLimits& limits) {
  const auto header = checkPictureHeader(bytes, error, limits);
  if (!header) return nullptr;
  if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
    error = "the file is too large";
    return nullptr;
  }
  if (header->format == PictureFormat::Png) {
    error = pngChunksFault(bytes);
    if (!error.empty()) return nullptr;
  }
  if (header->format == PictureFormat::Gif) return decodeCheckedGif(bytes, *header, name, error, limits);
  prepareDecoders();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* surface = rw ? decodeAs(header->format, rw) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!surface) {
    error = IMG_GetError();
    if (error.empty()) error = "it does not decode";
    return nullptr;
  }
  // The decoder's own size must keep the limits too, whatever the header said.
  const PictureHeader decoded{header->format, surface->w, surface->h};
  error = surface->w > 0 && surface->h > 0 ? pictureSizeFault(decoded, limits) : "it has no pixels";
  std::shared_ptr<Texture> texture = error.empty() ? textureFromSurface(surface, name) : nullptr;
  if (error.empty() && !texture) error = SDL_GetError();
  SDL_FreeSurface(surface);
  return texture;
}

std::shared_ptr<Sprite> placeholderSprite() {
  static const std::shared_ptr<Sprite> sprite = [] {
    constexpr int kSize = 16, kCheck = 4;
    std::vector<Color32> pixels;
    pixels.reserve(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        pixels.push_back((x / kCheck + y / kCheck) % 2 ? Color32{0, 0, 0, 255} : Color32{255, 0, 255, 255});
    auto texture = std::make_shared<Texture>(kSize, kSize, std::move(pixels));
    texture->filter = FilterMode::Point;
    texture->name = "placeholder";
    auto s = std::make_shared<Sprite>(std::move(texture), static_cast<float>(kSize), Vec2{0.5f, 0.5f});
    s->name = "placeholder";
    return s;
  }();
  return sprite;
}

// ---- decoding in the background ------------------------------------------------------------

struct PictureDecoder::Job {
  struct Outcome {
    std::shared_ptr<Texture> texture;
    std::string error;
  };
  std::future<Outcome> outcome;
  Done done;
};

PictureDecoder::PictureDecoder() { prepareDecoders(); }

PictureDecoder::~PictureDecoder() {
  for (auto& job : jobs_) job->outcome.wait();
}

void PictureDecoder::decode(std::vector<std::uint8_t> bytes, std::string name, Done done) {
  auto job = std::make_unique<Job>();
  job->done = std::move(done);
  job->outcome = std::async(std::launch::async, [bytes = std::move(bytes), name = std::move(name)] {
    Job::Outcome o;
    o.texture = decodeCheckedPicture(bytes, name, o.error);
    return o;
  });
  jobs_.push_back(std::move(job));
}

void PictureDecoder::poll() {
  // Taken out first: a Done may start another decode.
  std::vector<std::unique_ptr<Job>> finished;
  for (auto& job : jobs_) {
    if (job->outcome.wait_for(std::chrono::seconds(0)) == std::future_status::ready) finished.push_back(std::move(job));
  }
  std::erase(jobs_, nullptr);
  for (auto& job : finished) {
    Job::Outcome o = job->outcome.get();
    if (job->done) job->done(std::move(o.texture), o.error);
  }
}

void PictureDecoder::finishAll() {
  while (!jobs_.empty()) {
    jobs_.front()->outcome.wait();
    poll();
  }
}

std::size_t PictureDecoder::pending() const { return jobs_.size(); }

}  // namespace pz
