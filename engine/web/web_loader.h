#pragma once
// The web loader: fetches a picture by URI (file://, http://, https://) with libcurl and decodes
// it into a texture. Loads run beside the game: the loader is a system whose beginFrame moves every
// transfer on without waiting, decodes on a worker thread (headless runs collect the decode in
// the next frame, so replays stay exact), and each load completes through a Pending that a
// routine awaits:
//
//   auto load = engine.get<WebLoader>()->loadPicture(uri);
//   co_await waitFor(load);
//   if (load.value()) ...;   // null: nothing could be fetched or it was not a picture (logged)

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/assets.h"
#include "engine/core/routine.h"
#include "engine/core/system.h"

namespace pz {

class Log;

/// An absolute file URI for a path (RFC 8089): "file://" + the absolute path with forward
/// slashes, every byte outside the unreserved characters and '/' percent-encoded ("a b" -> "a%20b").
std::string fileUriFromPath(const std::filesystem::path& path);

class WebLoader : public System {
 public:
  explicit WebLoader(Log& log);
  ~WebLoader() override;
  WebLoader(const WebLoader&) = delete;
  WebLoader& operator=(const WebLoader&) = delete;

  /// Starts loading the picture at uri. The result is fulfilled in a later beginFrame (a file
  /// usually in the next one): the texture, or null with an error line.
  Pending<std::shared_ptr<Texture>> loadPicture(const std::string& uri);
  /// Moves every transfer on without blocking and completes the finished ones.
  void beginFrame(Engine&) override;
  /// Drops unfinished transfers; their results come as null.
  void shutdown(Engine&) override;
  /// Transfers still under way.
  std::size_t active() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pz
