/*
 * Keeps one process-wide list of test functions and reports the world as blocked once one returns
 * true; an empty list never blocks.
 */
#include "game/common/overlays.h"

#include <algorithm>
#include <vector>

namespace pz::game {

namespace {
std::vector<bool (*)(Engine&)>& panelTests() {
  // Built on first use, so it exists however early a test is added.
  static std::vector<bool (*)(Engine&)> tests;
  return tests;
}
}  // namespace

bool worldBlocked(Engine& engine) {
  const auto& tests = panelTests();
  return std::any_of(tests.begin(), tests.end(), [&](auto open) { return open(engine); });
}

void addWorldPanel(bool (*open)(Engine&)) {
  auto& tests = panelTests();
  if (std::find(tests.begin(), tests.end(), open) == tests.end()) tests.push_back(open);
}

}  // namespace pz::game
