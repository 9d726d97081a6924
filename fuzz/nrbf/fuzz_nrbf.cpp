// libFuzzer target for the NRBF reader. Any input must give a graph or a message; a graph
// must write back out and re-read as an equal graph. Built and run by scripts/fuzz-nrbf.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "engine/serial/nrbf_reader.h"
#include "engine/serial/nrbf_writer.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_nrbf: %s: %s\n", what, detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pz::nrbf;
  const Result result = read(std::span<const std::uint8_t>(data, size));
  if (!result.ok()) {
    if (result.error().empty()) fail("failure without a message", "");
    return 0;
  }
  const WriteResult written = write(result.graph());
  if (!written.ok()) fail("an accepted graph cannot be written", written.error);
  const Result reread = read(written.bytes);
  if (!reread.ok()) fail("the rewritten stream does not read", reread.error());
  if (!(reread.graph() == result.graph())) fail("the rewritten graph differs", "");
  return 0;
}
