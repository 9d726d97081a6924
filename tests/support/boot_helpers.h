#pragma once
// Helpers for tests that start the game from its boot scene.

#include <array>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "game/common/ValueHolder.h"
#include "game/progress/achManager.h"
#include "tests/support/test_engine.h"

namespace pz::test {

/// The achievement holder on "ValueHolder" (fails the test when there is none).
inline game::achManager* holderOf(Engine& engine) {
  GameObject* obj = engine.scene().find("ValueHolder");
  game::achManager* holder = obj ? obj->getComponent<game::achManager>() : nullptr;
  EXPECT_NE(holder, nullptr) << "no achManager on ValueHolder";
  return holder;
}

/// The eight flags in file order.
inline std::array<bool, 8> flagsOf(const game::achManager& h) {
  return {h.ach_Settings, h.ach_30mins, h.ach_hour,       h.ach_500obj,
          h.ach_1000obj,  h.ach_hacker, h.ach_use_editor, h.ach_better_with_friends};
}

/// Loads the boot scene and runs it until the first playable scene has been built.
inline void boot(TestEngine& t) {
  game::ValueHolder::resetSettings();
  ASSERT_TRUE(t->loadBootScene());
  t.frames(2);
}

/// Log lines (with their "[info] " / "[error] " prefix) that contain fragment.
inline int countLines(Engine& engine, std::string_view fragment) {
  int n = 0;
  for (const std::string& line : engine.log().recent())
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace pz::test
