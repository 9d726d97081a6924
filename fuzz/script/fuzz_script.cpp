// libFuzzer target for the input script reader (--script, and the recordings of --record). Any
// text gives events or an error naming a line; accepted events written back as lines read back as
// the same events.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/command_line.h"
#include "engine/ui/script_player.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_script: %s: %s\n", what, detail.c_str());
  std::abort();
}

bool same(const pz::ScriptEvent& a, const pz::ScriptEvent& b) {
  auto sameFloat = [](float x, float y) { return x == y || (x != x && y != y); };
  return a.frame == b.frame && a.type == b.type && a.down == b.down && a.name == b.name && a.text == b.text &&
         sameFloat(a.x, b.x) && sameFloat(a.y, b.y) && sameFloat(a.value, b.value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto events = pz::parseScript(text, "fuzz", error);
  if (!events) {
    if (error.rfind("fuzz:", 0) != 0) fail("an error that names no line", error);
    return 0;
  }
  pz::validateScript(*events, error);
  for (const pz::ScriptEvent& e : *events) {
    const std::string line = pz::formatScriptEvent(e);
    std::string again;
    const auto back = pz::parseScript(line, "line", again);
    if (!back) fail("a written event does not read back", line + ": " + again);
    if (back->size() != 1 || !same(back->front(), e)) fail("a written event reads back as another", line);
  }
  return 0;
}
