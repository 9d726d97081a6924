/*
 * Lets the player choose files through an outside dialog program. openNativeFileDialog tries
 * zenity, then kdialog: fileDialogArguments builds the command line each one expects, runProgram
 * runs it and gathers its output, and parseDialogOutput splits that into paths. The calling thread
 * is blocked until the dialog closes. Cancelling and failing both give an empty list, but a
 * failure also logs an error.
 */
#include "engine/platform/file_dialog.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "engine/platform/log.h"

extern char** environ;

namespace pz {

namespace {

/// The filter's extensions as glob patterns: "png, .jpg" -> {"*.png", "*.jpg"}.
std::vector<std::string> patterns(const std::string& extension) {
  std::vector<std::string> out;
  std::string item;
  std::istringstream in(extension);
  while (std::getline(in, item, ',')) {
    // Leading blanks, dots and stars are skipped, so "png", ".png" and "*.png" all become "*.png".
    // An item with nothing else in it, such as "*.*", adds no pattern.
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
  // The child carries these out in order: the pipe must become its standard output before the
  // original descriptors are closed.
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);

  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The pipe reports its end once all write ends are closed, so keeping this one open would make
  // the read loop below wait forever.
  close(pipeFds[1]);
  if (spawned != 0) {
    close(pipeFds[0]);
    return std::nullopt;
  }
  ProgramResult result;
  char buffer[4096];
  for (;;) {
    // Output is drained before waiting for the exit; a child that filled the pipe would otherwise
    // block and never finish.
    const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
    if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else break;
  }
  close(pipeFds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A program ended by a signal has no exit status and gets -1, which the caller logs as a
  // failure.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // A program the spawn found but could not run reports 127.
  if (result.status == 127) return std::nullopt;
  return result;
}

}  // namespace

std::vector<std::string> fileDialogArguments(const std::string& program, const FileDialogRequest& request) {
  const std::vector<std::string> globs = patterns(request.extension);
  std::vector<std::string> args{program};
  if (program == "kdialog") {
    if (!request.title.empty()) args.insert(args.end(), {"--title", request.title});
    args.push_back("--getopenfilename");
    // The filter follows by position, so a directory must be given even when none was requested.
    args.push_back(request.directory.empty() ? "." : request.directory);
    if (!globs.empty()) args.push_back(joined(globs));
    if (request.multiselect) args.insert(args.end(), {"--multiple", "--separate-output"});
    return args;
  }
  args.push_back("--file-selection");
  if (!request.title.empty()) args.push_back("--title=" + request.title);
  if (!request.directory.empty()) {
    std::string folder = request.directory;
    // The trailing slash marks a folder to open in, not a file name to preselect: "maps" becomes
    // "maps/".
    if (folder.back() != '/') folder += '/';
    args.push_back("--filename=" + folder);
  }
  if (!globs.empty()) args.push_back("--file-filter=" + joined(globs));
  if (request.multiselect) args.insert(args.end(), {"--multiple", "--separator=|"});
  return args;
}

std::vector<std::string> parseDialogOutput(const std::string& output) {
  std::vector<std::string> paths;
  std::string current;
  for (char c : output) {
    // Accepts the separators of both programs. Empty stretches are skipped, so "a.png|b.png" with
    // a final newline gives two paths, not three.
    if (c == '\n' || c == '|') {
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
  for (const char* program : {"zenity", "kdialog"}) {
    const auto result = runProgram(fileDialogArguments(program, request));
    // No result means the program did not run, so the next one is tried. Once a dialog has run,
    // its outcome is final and the player is not shown a second one.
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
