#pragma once
// Decoding pictures from outside the game within limits, and away from the frame. Every picture
// read from a file passes the header check (engine/platform/picture_header.h) before a decoder
// sees it, so nothing larger than PictureLimits ever reaches the drawing system. A body whose
// picture cannot be had shows placeholderSprite() instead of vanishing.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/assets.h"
#include "engine/platform/picture_header.h"

namespace pz {

/// Decodes a picture after checking its header against limits. Null, with error saying why, when
/// it is not a picture, is too large, or does not decode. Writes no log line and touches nothing
/// shared, so it may run on any thread.
std::shared_ptr<Texture> decodeCheckedPicture(std::span<const std::uint8_t> bytes, const std::string& name,
                                              std::string& error, const PictureLimits& limits = {});

/// A small, plainly visible stand-in (magenta and black checks, one world unit square), shared.
std::shared_ptr<Sprite> placeholderSprite();

/// Decodes pictures on worker threads. Results come back on the thread that calls poll(), in a
/// later frame; a decode never holds up the frame that asked for it.
class PictureDecoder {
 public:
  /// Called on the polling thread: the texture, or null with the reason.
  using Done = std::function<void(std::shared_ptr<Texture> texture, const std::string& error)>;

  PictureDecoder();
  /// Waits for decodes still running; their results are dropped.
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  /// Starts decoding bytes (taken over) in the background.
  void decode(std::vector<std::uint8_t> bytes, std::string name, Done done);
  /// Hands every finished decode to its Done, without waiting for the others.
  void poll();
  /// Waits for every decode and hands each to its Done. Headless runs take their results this
  /// way, so that a replay sees each picture arrive in the same frame whatever the machine.
  void finishAll();
  /// Decodes not yet handed back.
  std::size_t pending() const;

 private:
  struct Job;
  std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace pz
