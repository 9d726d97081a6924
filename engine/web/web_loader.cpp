/*
 * Fetches pictures by URI with libcurl's multi interface and hands the bytes to a decoder, driven
 * by one call a frame. loadPicture queues a transfer and returns its promise; beginFrame first
 * collects decodes, then moves the transfers on, starts a decode for each that arrived whole and
 * takes it off the list. A failed load logs a line and gives null, so an awaiting routine can go
 * on.
 */
#include "engine/web/web_loader.h"

#include <curl/curl.h>

#include <cstdio>
#include <vector>

#include "engine/core/engine.h"
#include "engine/platform/log.h"
#include "engine/render/picture_reader.h"

namespace pz {

std::string fileUriFromPath(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  if (ec) absolute = path;
  const std::string text = absolute.generic_string();
  std::string uri = "file://";
  for (unsigned char c : text) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      // The percent sign, two hex digits and the closing zero fill the four chars. c is unsigned,
      // so byte 0xC3 gives "%C3" and not a sign-extended number.
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri;
}

namespace {
/// One transfer: its easy handle, the bytes so far and the promise to keep.
struct Transfer {
  // Null once released; beginFrame erases the entries it finds so.
  CURL* easy = nullptr;
  std::string uri;
  std::vector<unsigned char> bytes;
  char errorText[CURL_ERROR_SIZE] = {};
  Pending<std::shared_ptr<Texture>> result;
};

// libcurl takes a return other than size * count as a write error and ends the transfer.
std::size_t appendBytes(char* data, std::size_t size, std::size_t count, void* user) {
  auto& bytes = static_cast<Transfer*>(user)->bytes;
  bytes.insert(bytes.end(), data, data + size * count);
  return size * count;
}

/// Larger answers are refused: no picture the game uses comes near this.
constexpr curl_off_t kMaxBytes = 64ll * 1024 * 1024;
}  // namespace

struct WebLoader::Impl {
  Log& log;
  CURLM* multi = nullptr;
  // Held by pointer: libcurl keeps the addresses of each Transfer and its errorText, which must
  // not move when the vector grows.
  std::vector<std::unique_ptr<Transfer>> transfers;
  PictureDecoder decoder;

  explicit Impl(Log& l) : log(l) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi = curl_multi_init();
  }
  ~Impl() {
    dropAll();
    if (multi) curl_multi_cleanup(multi);
    curl_global_cleanup();
  }

  void finish(Transfer& t, CURLcode code) {
    // Stays 0 for a file URI, which has no HTTP status and so passes the check below.
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    std::shared_ptr<Texture> texture;
    if (code != CURLE_OK) {
      log.error("web load of " + t.uri + " failed: " + (t.errorText[0] ? t.errorText : curl_easy_strerror(code)));
    } else if (status >= 400) {
      log.error("web load of " + t.uri + " failed: status " + std::to_string(status));
    } else {
      // Decoded on a worker: a large picture must not hold up the frame.
      decoder.decode(
          std::move(t.bytes), t.uri,
          [this, uri = t.uri, result = t.result](std::shared_ptr<Texture> decoded, const std::string& error) mutable {
            if (!decoded) log.error("cannot read picture " + uri + ": " + error);
            result.fulfil(std::move(decoded));
          });
      // The callback holds its own copies of uri and result, since beginFrame erases t without
      // waiting for the decode.
      return;
    }
    t.result.fulfil(std::move(texture));
  }

  void release(Transfer& t) {
    // libcurl wants a handle out of the multi before it is cleaned up.
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }

  void dropAll() {
    for (auto& t : transfers) {
      release(*t);
      t->result.fulfil(nullptr);
    }
    transfers.clear();
  }
};

WebLoader::WebLoader(Log& log) : impl_(std::make_unique<Impl>(log)) {}
WebLoader::~WebLoader() = default;

Pending<std::shared_ptr<Texture>> WebLoader::loadPicture(const std::string& uri) {
  auto t = std::make_unique<Transfer>();
  t->uri = uri;
  Pending<std::shared_ptr<Texture>> result = t->result;
  t->easy = impl_->multi ? curl_easy_init() : nullptr;
  if (!t->easy) {
    impl_->log.error("web load of " + uri + " failed: no transfer could be made");
    result.fulfil(nullptr);
    return result;
  }
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, uri.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "file,http,https");
  // A redirect may not lead to a file URI, though the first request may name one.
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, kMaxBytes);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, appendBytes);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorText);
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_multi_add_handle(impl_->multi, e);
  impl_->transfers.push_back(std::move(t));
  return result;
}

void WebLoader::beginFrame(Engine& engine) {
  // Comes before the early return because a decode can still be pending when the transfer list is
  // empty.
  if (engine.headless()) impl_->decoder.finishAll();
  else impl_->decoder.poll();
  if (impl_->transfers.empty()) return;
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  int queued = 0;
  while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &queued)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* done = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&done));
    if (!done) continue;
    // Copied out because release ends the life of msg; finish runs first, as it still asks the
    // handle for its status.
    const CURLcode code = msg->data.result;
    impl_->finish(*done, code);
    impl_->release(*done);
  }
  std::erase_if(impl_->transfers, [](const std::unique_ptr<Transfer>& t) { return t->easy == nullptr; });
}

void WebLoader::shutdown(Engine&) {
  impl_->dropAll();
  impl_->decoder.finishAll();
}

// A load counts once: as a transfer, then, when it has arrived, as a decode.
std::size_t WebLoader::active() const { return impl_->transfers.size() + impl_->decoder.pending(); }

}  // namespace pz
