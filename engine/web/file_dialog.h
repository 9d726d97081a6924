#pragma once
// The native file-open dialog: the desktop portal's chooser when the session runs one (through
// libportal; it ignores the start folder), else the desktop's own chooser started as a separate
// program (zenity, else kdialog) without a shell, the picked paths read from what it prints. The
// call blocks until the dialog closes, like the platforms' modal choosers.
//
// FileDialog is also a service the engine can hold (engine.get<FileDialog>()), so a run can put
// another chooser in place of the native one (tests answer with a prepared path).

#include <string>
#include <vector>

#include "engine/core/system.h"

namespace pz {

class Log;

/// What the dialog shows and allows.
struct FileDialogRequest {
  std::string title;      ///< window title
  std::string directory;  ///< start folder; empty lets the platform choose
  std::string extension;  ///< file-type filter ("png" or "png,jpg"); empty shows all files
  bool multiselect = false;
};

/// Opens the native dialog and waits for it to close. The picked paths, in the order the
/// dialog gives them; empty when the player cancelled or no dialog program is available (then
/// with an error line).
std::vector<std::string> openNativeFileDialog(const FileDialogRequest& request, Log& log);

/// The arguments (program name first) that ask program ("zenity" or "kdialog") for the dialog.
std::vector<std::string> fileDialogArguments(const std::string& program, const FileDialogRequest& request);

/// Splits a dialog program's output into paths, one per line (both programs are asked for that);
/// empty lines are dropped. Any other character, '|' included, belongs to the path.
std::vector<std::string> parseDialogOutput(const std::string& output);

/// A chooser the engine holds; the default opens the native dialog.
class FileDialog : public System {
 public:
  /// The picked paths; empty when cancelled.
  virtual std::vector<std::string> open(const FileDialogRequest& request, Log& log) {
    return openNativeFileDialog(request, log);
  }
};

}  // namespace pz
