/*
 * Replaces files whole and reads them back in bounded amounts. A write goes to a sibling temporary
 * name, is flushed and closed, and only then takes the target's name, so readers of the target see
 * the old content or the new. The cleanup sweep finds leftovers by the suffix the writer gives its
 * temporary files. Both readers take the size first, then allocate and read once; they differ in
 * whether a size over the limit is refused or cut.
 */
#include "engine/platform/files.h"

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace pz {

namespace {
std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// One write call may accept only part of the bytes, so the loop resumes from done until all are
// taken. An empty span succeeds without a call.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal that arrived before anything was written is no failure; the same bytes are tried
    // again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}
}  // namespace

std::filesystem::path atomicTempOf(const std::filesystem::path& target) { return target.string() + ".tmp"; }

// Matches on the extension alone, so any regular .tmp file in reach is deleted, whoever made it. A
// folder that cannot be opened gives an empty list.
std::vector<std::filesystem::path> removeLeftoverTemps(const std::filesystem::path& folder) {
  constexpr int kDepth = 3;  // the data folder and its worlds/ and the like; not a whole disk
  std::vector<std::filesystem::path> removed;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                   ec);
  for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Entries directly in folder have depth 0, so folder/a/b/c/x.tmp, at depth 3, is still found,
    // but a directory at depth 3 is not entered.
    if (it.depth() >= kDepth) it.disable_recursion_pending();
    std::error_code fileEc;
    if (it->path().extension() != ".tmp" || !it->is_regular_file(fileEc)) continue;
    if (std::filesystem::remove(it->path(), fileEc)) removed.push_back(it->path());
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

bool writeFileAtomic(const std::filesystem::path& target, std::span<const std::uint8_t> bytes, std::string& error) {
  std::error_code ec;
  // A failure here is not checked, because the open below then fails and reports it.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  const std::filesystem::path temp = atomicTempOf(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = reason(("cannot create " + temp.string()).c_str());
    return false;
  }
  bool ok = writeAll(fd, bytes);
  if (!ok) error = reason(("cannot write " + temp.string()).c_str());
  // The data must reach the disk before the rename, or a power loss could leave the new name on
  // incomplete content.
  if (ok && ::fsync(fd) != 0) {
    error = reason(("cannot flush " + temp.string()).c_str());
    ok = false;
  }
  // Closes after a failed write too, so the descriptor is not leaked; the earlier error is kept.
  if (::close(fd) != 0 && ok) {
    error = reason(("cannot close " + temp.string()).c_str());
    ok = false;
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) {
    error = reason(("cannot replace " + target.string()).c_str());
    ok = false;
  }
  if (!ok) std::filesystem::remove(temp, ec);
  return ok;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& file, std::string& error,
                                                       std::uintmax_t maxBytes) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  // Checked before the buffer is allocated, so an oversized file costs no memory.
  if (size > maxBytes) {
    error = file.string() + " is too large (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    error = reason(("cannot open " + file.string()).c_str());
    return std::nullopt;
  }
  std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
  const std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  // The file shrank or the read failed; partial data is not returned.
  if (got != data.size()) {
    error = "short read of " + file.string();
    return std::nullopt;
  }
  return data;
}

std::optional<std::vector<std::uint8_t>> readFileStart(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                       std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return std::nullopt;
  }
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    error = reason(("cannot open " + file.string()).c_str());
    return std::nullopt;
  }
  // A 10-byte file with maxBytes 4 gives 4 bytes; with maxBytes 64 it gives all 10.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(std::min(size, maxBytes)));
  const std::size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  data.resize(got);  // a file that shrank meanwhile gives what it still holds
  return data;
}

}  // namespace pz
