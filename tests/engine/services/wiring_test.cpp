// The game as wired by app/systems.cpp carries the sound system and the game services.
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/registry.h"
#include "engine/services/game_services.h"
#include "tests/support/test_engine.h"

namespace pz::test {
namespace {

// Builds a TestEngine and checks that audio and game services are among its systems, that content
// has a sound loader and that AudioSource is registered. The services are then activated before
// signing in, and one frame runs before the result is read, so the callback may come during that
// frame.
TEST(Wiring, TheGameHasSoundAndGameServices) {
  TestEngine t;
  auto* audio = t->get<AudioSystem>();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(audio->hasDevice()) << "headless runs are silent";
  EXPECT_TRUE(static_cast<bool>(t->content().soundLoader));
  EXPECT_NE(ComponentRegistry::global().find("AudioSource"), nullptr);
  GameServices* services = t->get<GameServices>();
  ASSERT_NE(services, nullptr);
  services->activate();
  bool signedIn = false;
  services->authenticate([&](bool ok) { signedIn = ok; });
  t.frames(1);
  EXPECT_TRUE(signedIn);
  EXPECT_TRUE(std::filesystem::exists(t.persistentDir() / "services.db"));
}

}  // namespace
}  // namespace pz::test
