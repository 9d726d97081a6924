// The achievement screen: one tile per flag, full colour when unlocked, the authored colour when
// locked, set once on entering; and its way back to the menu.

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/progress/achUI.h"
#include "tests/game/progress/progress_fixture.h"

namespace pz::test {
namespace {

using game::achManager;
using game::achUI;

// Ties one achievement's three names together. flagName serves twice, as the key given to
// flagNamed and as the scene object to find, so renaming either side breaks the tests. The icon is
// kept apart because it can differ: ach_Settings shows ach_settings, and ach_use_editor shows
// ach_editor.
struct Tile {
  const char* flagName;
  bool achManager::*flag;
  const char* icon;
};
// The size is written out, so a ninth row would not compile, while a missing row would leave null
// pointers in the last entry. The card count at the end of the file repeats the 8.
constexpr std::array<Tile, 8> kTiles{{
    {"ach_Settings", &achManager::ach_Settings, "ach_settings"},
    {"ach_30mins", &achManager::ach_30mins, "ach_30mins"},
    {"ach_hour", &achManager::ach_hour, "ach_hour"},
    {"ach_500obj", &achManager::ach_500obj, "ach_500obj"},
    {"ach_1000obj", &achManager::ach_1000obj, "ach_1000obj"},
    {"ach_hacker", &achManager::ach_hacker, "ach_hacker"},
    {"ach_use_editor", &achManager::ach_use_editor, "ach_editor"},
    {"ach_better_with_friends", &achManager::ach_better_with_friends, "ach_friends"},
}};

const Color kWhite{1, 1, 1, 1};

// A missing object is recorded as a failure here, but one without an Image gives null silently.
// Callers must therefore assert on the result before using it.
Image* tileImage(Game& g, const char* name) {
  GameObject* tile = g.scene().find(name);
  EXPECT_NE(tile, nullptr) << name;
  return tile ? tile->getComponent<Image>() : nullptr;
}

TEST(AchievementTile, FlagNamesAreMatchedExactlyInFileOrder) {
  for (const Tile& only : kTiles) {
    achManager holder;
    // With one flag set at a time, each of the 64 pairs is checked, so two swapped flags show up.
    // An empty optional equals neither true nor false, so an unknown name fails the comparison
    // too.
    holder.*only.flag = true;
    for (const Tile& tile : kTiles)
      EXPECT_EQ(achUI::flagNamed(holder, tile.flagName), tile.flag == only.flag)
          << only.flagName << " / " << tile.flagName;
  }
  const achManager holder;
  // Near misses: another case, a trailing space, nothing at all, and the name of a card rather
  // than a tile.
  for (const char* notAFlag : {"ach_settings", "ACH_HOUR", "ach_hour ", "", "Card1"})
    EXPECT_FALSE(achUI::flagNamed(holder, notAFlag).has_value()) << notAFlag;
}

TEST(AchievementScreen, EachTileShowsItsIconLockedOrInFullColour) {
  for (const Tile& unlocked : kTiles) {
    // A fresh game for each flag keeps earlier unlocks out, so exactly one tile should be white.
    Game g("Worlds/Menu");
    // Set while still in the menu, because tiles take their colour once, on entry.
    g.holder().*unlocked.flag = true;
    g.go("Worlds/Achieve");
    g.frames(1);
    for (const Tile& tile : kTiles) {
      Image* image = tileImage(g, tile.flagName);
      ASSERT_NE(image, nullptr);
      ASSERT_NE(image->gameObject().getComponent<achUI>(), nullptr) << tile.flagName;
      ASSERT_NE(image->sprite, nullptr);
      EXPECT_EQ(image->sprite->name, tile.icon);
      // The unlocked colour is exact. A locked tile only has to be partly transparent, so its
      // authored tint can change without touching this test.
      if (tile.flag == unlocked.flag) EXPECT_EQ(image->color, kWhite) << tile.flagName;
      else EXPECT_LT(image->color.a, 1.0f) << tile.flagName << " should keep its locked look";
    }
  }
}

TEST(AchievementScreen, TilesAreSetOnEntryAndFollowUnlocksOnlyAfterReopening) {
  Game g("Worlds/Menu");
  g.go("Worlds/Achieve");
  g.frames(1);
  Image* hour = tileImage(g, "ach_hour");
  ASSERT_NE(hour, nullptr);
  // A copy, since the live colour is compared with it after the flag changes.
  const Color locked = hour->color;
  EXPECT_NE(locked, kWhite);

  g.holder().ach_hour = true;
  g.frames(5);
  EXPECT_EQ(hour->color, locked) << "the open screen does not follow the flag";

  g.go("Worlds/Menu");
  g.go("Worlds/Achieve");
  g.frames(1);
  // Looked up again because the earlier pointer belonged to the scene that was left.
  Image* reopened = tileImage(g, "ach_hour");
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->color, kWhite);
}

TEST(AchievementScreen, ATileNamedAfterNoFlagIsLeftAlone) {
  Game g("Worlds/Achieve");
  // Both flags are on, so a lookup that ignored case would match the stray tile and whiten it.
  for (bool achManager::*flag : {&achManager::ach_Settings, &achManager::ach_hour}) g.holder().*flag = true;
  GameObject& stray = g.scene().create("ach_settings");  // the icon's name, not the flag's
  const Color authored{0.2f, 0.3f, 0.4f, 0.5f};
  stray.addComponent<Image>().color = authored;
  stray.addComponent<achUI>();
  // Cleared after the set-up, so that only errors logged from here on are counted.
  g.engine().log().clearRecent();
  g.frames(1);
  EXPECT_EQ(stray.getComponent<Image>()->color, authored);
  EXPECT_EQ(countLines(g.engine(), "[error]"), 0);
}

TEST(AchievementScreen, AnUnlockedTileWithoutAnImageIsReported) {
  Game g("Worlds/Achieve");
  // The flag has to be on: the error is expected from a tile that should change colour and finds
  // no Image to change.
  g.holder().ach_hour = true;
  GameObject& bare = g.scene().create("ach_hour");
  bare.addComponent<achUI>();
  g.engine().log().clearRecent();
  g.frames(1);
  EXPECT_EQ(countLines(g.engine(), "[error]"), 1);
}

TEST(AchievementScreen, NamesDescriptionsAndTheBackButton) {
  Game g("Worlds/Achieve");
  int cards = 0;
  for (const Tile& tile : kTiles) {
    GameObject* icon = g.scene().find(tile.flagName);
    ASSERT_NE(icon, nullptr);
    // Climbs from the icon to the nearest ancestor whose name starts with "Card"; rfind with
    // position 0 tests only the beginning of the name. Running out of parents leaves null, which
    // the assertion catches.
    GameObject* card = icon->transform().parent();
    while (card && card->name().rfind("Card", 0) != 0) card = card->transform().parent();
    ASSERT_NE(card, nullptr) << tile.flagName << " sits on no card";
    ++cards;
    for (const char* label : {"Name", "Description"}) {
      // The full path is needed because every card has children with these same two names.
      GameObject* obj = g.scene().find("Canvas/Grid/" + card->name() + "/" + label);
      ASSERT_NE(obj, nullptr) << card->name() << "/" << label;
      ASSERT_NE(obj->getComponent<Text>(), nullptr);
      EXPECT_FALSE(obj->getComponent<Text>()->text.empty());
    }
  }
  EXPECT_EQ(cards, 8);

  GameObject* back = g.scene().find("Canvas/Back");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->getComponent<Button>(), nullptr);
  back->getComponent<Button>()->click();
  // The click only asks for the menu; the change of scene is checked after a frame has run.
  g.frames(1);
  EXPECT_EQ(g.scene().path(), "Worlds/Menu");
}

}  // namespace
}  // namespace pz::test
