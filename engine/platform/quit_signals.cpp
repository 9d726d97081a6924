#include "engine/platform/quit_signals.h"

#include <csignal>

namespace pz {

namespace {

volatile std::sig_atomic_t caught = 0;
struct sigaction previousTerm {
}, previousInt{};

extern "C" void onQuitSignal(int signal) { caught = signal; }

}  // namespace

QuitSignals::QuitSignals() {
  struct sigaction action {};
  action.sa_handler = onQuitSignal;
  action.sa_flags = SA_RESETHAND;  // a second signal, while the quit path runs, ends the run at once
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, &previousTerm);
  sigaction(SIGINT, &action, &previousInt);
}

QuitSignals::~QuitSignals() {
  sigaction(SIGTERM, &previousTerm, nullptr);
  sigaction(SIGINT, &previousInt, nullptr);
}

int QuitSignals::take() {
  const int signal = caught;
  caught = 0;
  return signal;
}

}  // namespace pz
