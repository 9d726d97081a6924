// libFuzzer target for the editor's level file reader (level.lem): any bytes give a level or an
// error; a level read writes back and reads again as the same level.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>

#include "game/progress/lemData.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz_level: %s: %s\n", what, detail.c_str());
  std::abort();
}

// Pictures are found by name; any name finds a tiny picture of that name, so names travel.
std::shared_ptr<pz::Sprite> findSprite(const std::string& name) {
  static auto texture = std::make_shared<pz::Texture>(1, 1);
  auto sprite = std::make_shared<pz::Sprite>(texture);
  sprite->name = name;
  return sprite;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using pz::game::lemData;
  std::string error;
  const auto level = lemData::decode(std::span<const std::uint8_t>(data, size), findSprite, error);
  if (!level) return 0;
  const std::vector<std::uint8_t> bytes = level->encode();
  if (bytes.empty()) return 0;  // a picture name the format cannot store
  const auto again = lemData::decode(bytes, findSprite, error);
  if (!again) fail("a written level does not read back", error);
  if (again->positions().size() != level->positions().size() || again->sprites().size() != level->sprites().size())
    fail("a written level reads back with other lists", "");
  for (std::size_t i = 0; i < level->positions().size(); ++i)
    if (!sameBits(again->positions()[i].x, level->positions()[i].x) ||
        !sameBits(again->positions()[i].y, level->positions()[i].y))
      fail("a written level reads back with other positions", std::to_string(i));
  return 0;
}
