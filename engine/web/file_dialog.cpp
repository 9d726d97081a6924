#include "engine/web/file_dialog.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <sstream>

#include "engine/platform/log.h"

// libportal's headers are C and use GLib's names; keep them out of the rest of the file.
#include <gio/gio.h>
#include <libportal/portal.h>

extern char** environ;

namespace pz {

namespace {

/// The filter's extensions as glob patterns: "png, .jpg" -> {"*.png", "*.jpg"}.
std::vector<std::string> patterns(const std::string& extension) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(extension);
  while (std::getline(in, item, ',')) {
    const auto first = item.find_first_not_of(" .*");
    const auto last = item.find_last_not_of(' ');
    if (first == std::string::npos || last < first) continue;
    out.push_back("*." + item.substr(first, last - first + 1));
  }
  return out;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : " ") + p;
  return out;
}

/// What a finished dialog program gave: its exit status and what it printed.
struct ProgramResult {
  int status = -1;
  std::string output;
};

/// Runs argv (no shell) and reads its standard output to the end; none when it cannot be started.
std::optional<ProgramResult> runProgram(const std::vector<std::string>& args) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  ProgramResult result;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A program the spawn found but could not run reports 127.
  if (result.status == 127) return std::nullopt;
  return result;
}

// ---- the desktop portal -----------------------------------------------------------------------

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr int kBusTimeoutMs = 1000;

/// True when the session bus has the portal service running (so a call does not wait on one
/// that will never answer).
bool portalRunning() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kPortalName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, kBusTimeoutMs, nullptr, &error);
  gboolean owned = FALSE;
  if (reply) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_clear_error(&error);
  g_object_unref(bus);
  return owned;
}

/// What the portal answered: done, and the picked paths or a failure text.
struct PortalAnswer {
  bool done = false;
  bool failed = false;
  std::string failure;
  std::vector<std::string> paths;
};

void portalAnswered(GObject* source, GAsyncResult* result, gpointer data) {
  auto& answer = *static_cast<PortalAnswer*>(data);
  answer.done = true;
  GError* error = nullptr;
  GVariant* reply = xdp_portal_open_file_finish(XDP_PORTAL(source), result, &error);
  if (!reply) {
    // A cancel is an answer (nothing picked); anything else means the portal could not serve.
    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
      answer.failed = true;
      answer.failure = error ? error->message : "no answer";
    }
    g_clear_error(&error);
    return;
  }
  const char** uris = nullptr;
  if (g_variant_lookup(reply, "uris", "^a&s", &uris) && uris) {
    for (const char** uri = uris; *uri; ++uri) {
      if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
        answer.paths.emplace_back(path);
        g_free(path);
      }
    }
    g_free(uris);
  }
  g_variant_unref(reply);
}

/// The filter list the portal takes: one entry of glob patterns, or none.
GVariant* portalFilters(const std::vector<std::string>& globs) {
  if (globs.empty()) return nullptr;
  GVariantBuilder list;
  g_variant_builder_init(&list, G_VARIANT_TYPE("a(us)"));
  for (const auto& glob : globs) g_variant_builder_add(&list, "(us)", 0u, glob.c_str());
  GVariantBuilder filters;
  g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
  g_variant_builder_add(&filters, "(sa(us))", joined(globs).c_str(), &list);
  return g_variant_builder_end(&filters);
}

/// The portal's chooser; none when there is no portal to ask (the caller tries the programs).
std::optional<std::vector<std::string>> portalDialog(const FileDialogRequest& request, Log& log) {
  if (!portalRunning()) return std::nullopt;
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  XdpPortal* portal = xdp_portal_new();
  PortalAnswer answer;
  const auto flags = request.multiselect ? XDP_OPEN_FILE_FLAG_MULTIPLE : XDP_OPEN_FILE_FLAG_NONE;
  xdp_portal_open_file(portal, nullptr, request.title.c_str(), portalFilters(patterns(request.extension)), nullptr,
                       nullptr, flags, nullptr, portalAnswered, &answer);
  while (!answer.done) g_main_context_iteration(context, TRUE);
  g_object_unref(portal);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  if (answer.failed) {
    log.error("file dialog: the desktop portal failed: " + answer.failure);
    return std::nullopt;
  }
  return answer.paths;
}

}  // namespace

std::vector<std::string> fileDialogArguments(const std::string& program, const FileDialogRequest& request) {
  const std::vector<std::string> globs = patterns(request.extension);
  std::vector<std::string> args{program};
  if (program == "kdialog") {
    if (!request.title.empty()) args.insert(args.end(), {"--title", request.title});
    args.push_back("--getopenfilename");
    args.push_back(request.directory.empty() ? "." : request.directory);
    if (!globs.empty()) args.push_back(joined(globs));
    if (request.multiselect) args.insert(args.end(), {"--multiple", "--separate-output"});
    return args;
  }
  args.push_back("--file-selection");
  if (!request.title.empty()) args.push_back("--title=" + request.title);
  if (!request.directory.empty()) {
    std::string folder = request.directory;
    if (folder.back() != '/') folder += '/';
    args.push_back("--filename=" + folder);
  }
  if (!globs.empty()) args.push_back("--file-filter=" + joined(globs));
  // One path a line, as kdialog gives them: a '|' (zenity's default separator) is a legal
  // character in a file name, a line break practically never is.
  if (request.multiselect) args.insert(args.end(), {"--multiple", "--separator=\n"});
  return args;
}

std::vector<std::string> parseDialogOutput(const std::string& output) {
  std::vector<std::string> paths;
  std::string current;
  for (char c : output) {
    if (c == '\n') {
      if (!current.empty()) paths.push_back(current);
      current.clear();
    } else if (c != '\r') {
      current += c;
    }
  }
  if (!current.empty()) paths.push_back(current);
  return paths;
}

std::vector<std::string> openNativeFileDialog(const FileDialogRequest& request, Log& log) {
  if (auto picked = portalDialog(request, log)) return *picked;
  for (const char* program : {"zenity", "kdialog"}) {
    const auto result = runProgram(fileDialogArguments(program, request));
    if (!result) continue;
    // Both programs exit with 1 when the player cancels; anything else but 0 is a failure.
    if (result->status == 1) return {};
    if (result->status != 0) {
      log.error(std::string("file dialog: ") + program + " failed with status " + std::to_string(result->status));
      return {};
    }
    return parseDialogOutput(result->output);
  }
  log.error("file dialog: no dialog program (zenity or kdialog) is available");
  return {};
}

}  // namespace pz
