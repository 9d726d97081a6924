#pragma once
// SIGTERM and SIGINT as a request to quit: while a QuitSignals lives, either signal only raises a
// flag, which the frame loop turns into the normal quit path (quit hooks, saves), so a stopped
// headless run ends as a closed window does. A windowed run gets the same from SDL's quit event.

namespace pz {

class QuitSignals {
 public:
  /// Catches SIGTERM and SIGINT until destroyed; the handlers before it come back then.
  QuitSignals();
  ~QuitSignals();
  QuitSignals(const QuitSignals&) = delete;
  QuitSignals& operator=(const QuitSignals&) = delete;

  /// The signal caught since the last call (SIGTERM or SIGINT), or 0; reading it clears it.
  static int take();
};

}  // namespace pz
