// The achievement triggers that live in other scenes' components, seen from the achievement side:
// each sets its flag with its own icon, and only its first firing shows the pop-up.

#include <string>

#include <gtest/gtest.h>

#include "game/boot/YOUSPINMERIGHTROUND.h"
#include "game/items/ItemManager.h"
#include "tests/game/progress/progress_fixture.h"

namespace pz::test {
namespace {

using game::achManager;
using game::YOUSPINMERIGHTROUND;

struct MenuCase {
  const char* what;
  void (YOUSPINMERIGHTROUND::*button)();
  bool achManager::*flag;
  const char* icon;
  const char* scene;
};

class MenuTrigger : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTrigger, TwoVisitsOnePopUp) {
  const MenuCase& c = GetParam();
  Game g("Worlds/Menu");
  for (int visit = 1; visit <= 2; ++visit) {
    GameObject* menuObject = g.scene().find("Menu");  // the object the menu's buttons call
    ASSERT_NE(menuObject, nullptr);
    auto* menu = menuObject->getComponent<YOUSPINMERIGHTROUND>();
    ASSERT_NE(menu, nullptr);
    g.watchPopUp();
    (menu->*c.button)();
    EXPECT_TRUE(g.holder().*c.flag);
    EXPECT_EQ(g.popUpIcon(), visit == 1 ? c.icon : "") << "visit " << visit;
    g.frames(1);
    EXPECT_EQ(g.scene().path(), c.scene);
    g.go("Worlds/Menu");
  }
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuTrigger,
                         ::testing::Values(MenuCase{"Settings", &YOUSPINMERIGHTROUND::Settings,
                                                    &achManager::ach_Settings, "ach_settings", "Worlds/Settings"},
                                           MenuCase{"Custom", &YOUSPINMERIGHTROUND::Custom, &achManager::ach_use_editor,
                                                    "ach_editor", "Worlds/CustomItems"}),
                         [](const auto& p) { return std::string(p.param.what); });

TEST(SpawnTrigger, FiveHundredThenAThousandCopiesEachPopUpOnce) {
  Game g;
  auto* items = g.scene().findComponent<game::ItemManager>();
  ASSERT_NE(items, nullptr);
  g.watchPopUp();
  items->itemsSpawned = 499;
  g.frames(2);
  EXPECT_FALSE(g.holder().ach_500obj);
  EXPECT_EQ(g.popUpIcon(), "");

  items->itemsSpawned = 500;
  g.frames(1);
  EXPECT_TRUE(g.holder().ach_500obj);
  EXPECT_EQ(g.popUpIcon(), "ach_500obj");
  g.watchPopUp();
  g.frames(5);  // the counter stays at 500: the flag is set again each frame, silently
  EXPECT_EQ(g.popUpIcon(), "");
  EXPECT_FALSE(g.holder().ach_1000obj);

  items->itemsSpawned = 1000;
  g.frames(1);
  EXPECT_TRUE(g.holder().ach_1000obj);
  EXPECT_EQ(g.popUpIcon(), "ach_1000obj");
  g.watchPopUp();
  g.frames(5);
  EXPECT_EQ(g.popUpIcon(), "");
}

}  // namespace
}  // namespace pz::test
