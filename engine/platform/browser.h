#pragma once
// Opening a web page in the system's browser: xdg-open is started directly (posix_spawnp with an
// argument list), never through a shell, so nothing in the address is ever interpreted as a command.

#include <string>
#include <string_view>
#include <vector>

namespace pz {

class Log;

/// Why url may not be handed to the browser, or "" when it may: the scheme must be http or https
/// (any letter case), a host must follow "//", and the text may hold no blanks or control bytes.
std::string checkBrowserUrl(std::string_view url);

/// Starts argv[0] (looked up on PATH) with the given arguments and returns without waiting for it;
/// the child is reaped in the background. False, with error set, when it cannot be started.
bool spawnDetached(const std::vector<std::string>& argv, std::string& error);

/// Opens url in the system browser through xdg-open. A refused URL or a failed start is one error
/// line and false; success is an information line. Returns as soon as xdg-open has started.
bool openInBrowser(std::string_view url, Log& log);

}  // namespace pz
