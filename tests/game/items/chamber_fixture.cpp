/*
 * Brings an engine through the boot scene into the ragdoll chamber and lets tests look around in
 * it. The static choices and settings outlive any one engine, so the constructor resets them
 * first. The preference is stored before the first scene loads, so that start-up code can already
 * read it. Each load is followed by one frame, and only then is the scene path checked.
 */
#include "tests/game/items/chamber_fixture.h"

#include <gtest/gtest.h>

#include "game/common/ValueHolder.h"
#include "game/items/Item2.h"
#include "game/items/SecretItems.h"
#include "game/items/SelectItems.h"

namespace pz::test {

namespace {
TestEngineOptions optionsFor(const std::string& script) {
  TestEngineOptions o;
  std::string error;
  auto events = parseScript(script, "test script", error);
  // A script that does not parse fails the test, but the engine still starts, with no events.
  EXPECT_TRUE(events) << error;
  if (events) o.script = std::move(*events);
  return o;
}
}  // namespace

Chamber::Chamber(const std::string& script, std::optional<int> secretUnlocked) : t_(optionsFor(script)) {
  game::ValueHolder::resetSettings();
  game::Item2::resetChoice();
  game::SelectItems::resetChoice();
  game::SecretItems::resetChoice();
  if (secretUnlocked) t_->preferences().setInt("secretUnlocked", *secretUnlocked);
  EXPECT_TRUE(t_->loadBootScene());
  t_.frames(1);
  t_->loadScene("Worlds/RagdollChamber");
  t_.frames(1);
  EXPECT_EQ(t_->scene().path(), "Worlds/RagdollChamber");
}

GameObject& Chamber::object(const std::string& path) {
  GameObject* found = scene().find(path);
  // Falls back to a plain name when the path finds nothing; if several objects share it, the last
  // one wins.
  if (!found)
    for (auto& o : scene().objects())
      if (o->name() == path) found = o.get();
  if (!found) throw std::runtime_error("the chamber lacks " + path);
  return *found;
}

void Chamber::runTo(long long frame) {
  while (t_->clock().frameCount < frame) t_.frames(1);
}

int Chamber::countNamed(const std::string& name) {
  int n = 0;
  for (auto& o : scene().objects())
    if (o->name() == name && o->activeInHierarchy()) ++n;
  return n;
}

}  // namespace pz::test
