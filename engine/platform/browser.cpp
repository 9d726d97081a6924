/*
 * Checks a web address, starts xdg-open on it as a child process and logs the outcome.
 * openInBrowser asks checkBrowserUrl first and reaches spawnDetached only with an accepted
 * address; both report failure as text, which goes into its error line.
 */
#include "engine/platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/platform/log.h"

extern char** environ;

namespace pz {

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only a is folded, and only A to Z, so b must be given in lower case.
    const char ca = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
    if (ca != b[i]) return false;
  }
  return true;
}
}  // namespace

std::string checkBrowserUrl(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos) return "the address has no scheme";
  const std::string_view scheme = url.substr(0, colon);
  if (!equalsIgnoringCase(scheme, "http") && !equalsIgnoringCase(scheme, "https"))
    return "only http and https addresses are opened, not \"" + std::string(scheme) + ":\"";
  const std::string_view rest = url.substr(colon + 1);
  if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/') return "the address has no host";
  for (const char c : url) {
    // Where char is signed, bytes from 0x80 up would be negative and be taken for blanks.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return "the address holds a blank or a control character";
  }
  return {};
}

bool spawnDetached(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty()) {
    error = "nothing to start";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // These point into argv's own strings, which must stay unchanged until the spawn returns.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (rc != 0) {
    // posix_spawnp returns its error code, so rc is read rather than errno.
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  // The child outlives this call; a small waiter collects its exit status so no zombie is left.
  std::thread([pid] {
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  }).detach();
  return true;
}

bool openInBrowser(std::string_view url, Log& log) {
  if (const std::string why = checkBrowserUrl(url); !why.empty()) {
    log.error("not opening \"" + std::string(url) + "\" in the browser: " + why);
    return false;
  }
  std::string error;
  if (!spawnDetached({"xdg-open", std::string(url)}, error)) {
    log.error("cannot open " + std::string(url) + " in the browser: " + error);
    return false;
  }
  log.info("opening " + std::string(url) + " in the browser");
  return true;
}

}  // namespace pz
