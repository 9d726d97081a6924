// The catalogue in the real sandbox scene: spawning, stepping, random choice, search, achievements.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/animator.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/ui_system.h"
#include "game/common/ValueHolder.h"
#include "game/items/ItemManager.h"
#include "game/items/PredictingButtonID.h"
#include "game/progress/achManager.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::ItemManager;
using game::ValueHolder;

// The script's frame numbers are the ones runTo counts, so each runTo below stops at a press. The
// release at frame 4 lets the press at frame 6 count as a second click.
TEST(Catalogue, RightClickSpawnsTheCurrentEntryNamedAfterItAndCountsIt) {
  SandboxWorld s(R"(
3 mouse world 2 1
3 mouse down right
4 mouse up right
6 mouse down right
7 mouse up right
)");
  ItemManager& items = s.items();
  items.currentItemID = 14;  // "crate"
  s.runTo(3);
  GameObject* copy = s.scene().find("crate");
  ASSERT_NE(copy, nullptr);
  EXPECT_NEAR(copy->transform().position().x, 2, 1e-3);
  EXPECT_NEAR(copy->transform().position().y, 1, 1e-3);
  EXPECT_EQ(copy->transform().position().z, 0) << "copies are placed at depth 0, not at the camera's";
  EXPECT_EQ(items.itemsSpawned, 1);
  // The first copy is spawned unflipped, so its x scale stands for the template's. It must be
  // above zero, or the mirrored scale could not be told from the plain one.
  const float templateScaleX = copy->transform().localScale().x;
  EXPECT_GT(templateScaleX, 0);

  // Set only after the first copy exists, so exactly one of the two crates may be mirrored.
  ValueHolder::flipped = true;
  s.runTo(6);
  EXPECT_EQ(items.itemsSpawned, 2);
  int mirrored = 0;
  // Both copies are named "crate", so a lookup by name cannot tell them apart; the whole scene is
  // scanned instead.
  for (auto& o : s.scene().objects())
    if (o->name() == "crate" && o->transform().localScale().x == -templateScaleX) ++mirrored;
  EXPECT_EQ(mirrored, 1) << "flipped spawns negate the template's x scale";
}

TEST(Catalogue, SteppingWrapsBothWays) {
  SandboxWorld s(R"(
3 click Canvas/buttonLeft
6 click Canvas/buttonRight
)");
  ItemManager& items = s.items();
  // Taken from the loaded catalogue, so the test holds when entries are added or removed.
  const int last = static_cast<int>(items.Items.size()) - 1;
  s.runTo(4);
  // The test counts on the sandbox starting at entry 0: one step left goes from 0 to the last
  // index, and one step right goes from there back to 0.
  EXPECT_EQ(items.currentItemID, last);
  s.runTo(7);
  EXPECT_EQ(items.currentItemID, 0);
  // Showing an entry writes its name into the search field.
  EXPECT_EQ(items.field->text, items.Items[0].itemName);
}

// The draw covers 0 to size - 2, so the last index must stay at zero hits while the one before it
// must turn up. The second half rests on chance: with an even draw from 100 entries, 600 tries
// miss a given one about 0.2 percent of the time.
TEST(Catalogue, RandomNeverDrawsTheLastEntry) {
  SandboxWorld s;
  ItemManager& items = s.items();
  const int last = static_cast<int>(items.Items.size()) - 1;
  std::vector<int> seen(items.Items.size(), 0);
  for (int i = 0; i < 600; ++i) {
    items.buttonRandom();
    ++seen[static_cast<std::size_t>(items.currentItemID)];
  }
  EXPECT_EQ(seen[static_cast<std::size_t>(last)], 0);
  EXPECT_GT(seen[static_cast<std::size_t>(last - 1)], 0);
  EXPECT_TRUE(ValueHolder::hasRandomed);
  // With a single entry the draw is 0.
  items.Items.resize(1);
  // currentItemID may still hold a high index from the loop, which the shortened list no longer
  // has; the draw must bring it back into range.
  items.buttonRandom();
  EXPECT_EQ(items.currentItemID, 0);
}

// Listing ignores case and takes any name that contains the query. Selecting is stricter: the
// lower-cased query must equal the name as it is stored, so only names written wholly in lower
// case can be selected by typing.
TEST(Catalogue, SearchListsInCatalogueOrderAndSelectsOnlyAnExactLowerCaseMatch) {
  struct Case {
    const char* typed;
    std::vector<std::string> listed;
    const char* selected;  // null: the current entry stays
  };
  // "crate" lies in two names but equals only one of them, "gun" lies in two and equals neither,
  // and "zzz" lies in none.
  const Case cases[] = {
      {"DOLL", {"Doll", "Big Doll", "Small Doll"}, nullptr},  // "doll" is not "Doll"
      {"crate", {"Arms Crate", "crate"}, "crate"},
      {"gun", {"Shrink Gun", "Expand Gun"}, nullptr},
      {"zzz", {}, nullptr},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh world, so no list or selection carries over. The click must come
    // before the text, as the field takes typing only once it has focus.
    SandboxWorld s("3 click Canvas/ItemField\n4 text \"" + std::string(c.typed) + "\"\n");
    ItemManager& items = s.items();
    // Entry 3 is "Colt Python", the name expected below whenever the query selects nothing.
    items.currentItemID = 3;
    s.runTo(6);
    EXPECT_EQ(items.listedNames, c.listed) << c.typed;
    const std::string expected = c.selected ? c.selected : "Colt Python";
    EXPECT_EQ(items.Items[static_cast<std::size_t>(items.currentItemID)].itemName, expected) << c.typed;
    GameObject* list = s.scene().find("VLayoutGroup");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->transform().childCount(), c.listed.size()) << c.typed;
    EXPECT_NEAR(list->transform().localPosition().y, -180.6f, 1e-3) << "the list shows while the field has focus";
  }
}

TEST(Catalogue, AResultButtonSelectsItsEntry) {
  SandboxWorld s("3 click Canvas/ItemField\n4 text \"gun\"\n7 click Canvas/VLayoutGroup/ResultButton(Clone)\n");
  ItemManager& items = s.items();
  s.runTo(9);
  EXPECT_EQ(items.Items[static_cast<std::size_t>(items.currentItemID)].itemName, "Shrink Gun");
}

TEST(Catalogue, EmptyAndBlankQueriesBuildNoButtons) {
  SandboxWorld s;
  ItemManager& items = s.items();
  for (const char* q : {"", " "}) {
    items.CheckInputForItem(q);
    s.frames(1);
    EXPECT_EQ(s.scene().find("VLayoutGroup")->transform().childCount(), 0u) << '"' << q << '"';
  }
  // listedNames and the buttons are separate results: the empty query fills the first with the
  // whole catalogue and still builds none of the second.
  items.CheckInputForItem("");
  EXPECT_EQ(items.listedNames.size(), items.Items.size()) << "an empty query is in every name";
}

TEST(Catalogue, ASearchWithNoButtonTemplateSaysSoAndStillSelects) {
  SandboxWorld s;
  ItemManager& items = s.items();
  items.buttonTemplate.reset();
  // No frame runs after this call, so the log line, the selection and the listed names must all
  // come from the call itself.
  items.CheckInputForItem("crate");
  const auto& lines = s.engine().log().recent();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("no buttonTemplate") != std::string::npos; }));
  EXPECT_EQ(items.Items[static_cast<std::size_t>(items.currentItemID)].itemName, "crate");
  EXPECT_EQ(items.listedNames.size(), 2u) << "Arms Crate and crate";
}

// The count is made up of 498 direct spawns and two scripted right clicks: the press at frame 3 is
// the 499th and the press at frame 5 the 500th. Stopping at each shows that the achievement comes
// at exactly 500 and not one early.
TEST(Catalogue, TheFiveHundredthCopyBringsOnePopUp) {
  SandboxWorld s("3 mouse down right\n4 mouse up right\n5 mouse down right\n6 mouse up right\n");
  ItemManager& items = s.items();
  game::achManager& ach = s.achievements();
  items.currentItemID = 15;  // "ball"
  for (int i = 0; i < 498; ++i) items.spawnCurrent({0, 20, 0}, Quat::identity());
  s.frames(0);
  EXPECT_FALSE(ach.ach_500obj);
  s.runTo(3);  // the 499th
  EXPECT_FALSE(ach.ach_500obj);
  Animator* popup = s.scene().find("CanvasAch")->getComponent<Animator>();
  ASSERT_NE(popup, nullptr);
  // Shows that the pop-up is not yet running "canvas1", so finding it there later must be the work
  // of the 500th copy.
  const bool playingBefore = popup->isPlaying() && popup->currentState() == "canvas1";
  EXPECT_FALSE(playingBefore);
  s.runTo(5);  // the 500th
  EXPECT_EQ(items.itemsSpawned, 500);
  EXPECT_TRUE(ach.ach_500obj);
  EXPECT_EQ(popup->currentState(), "canvas1");
  EXPECT_TRUE(popup->isPlaying());
  EXPECT_FALSE(ach.ach_1000obj);
}

TEST(Catalogue, HandheldDevicesEnlargeTheMobileButtons) {
  SandboxWorld s("", DeviceType::Handheld);
  for (auto& b : s.items().buttonsMobile) {
    // Stops the test on an unset reference before the lines below follow it.
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->transform().localScale().x, 1.2f, 1e-5);
    EXPECT_NEAR(b->transform().localScale().y, 1.2f, 1e-5);
    // Only width and height grow; depth keeps its scale of 1.
    EXPECT_NEAR(b->transform().localScale().z, 1.0f, 1e-5);
  }
}

TEST(Catalogue, TheEnlargedButtonsOverlapNeitherEachOtherNorTheSearchField) {
  for (DeviceType device : {DeviceType::Desktop, DeviceType::Handheld}) {
    SandboxWorld s("", device);
    s.frames(1);
    UISystem* ui = s.engine().get<UISystem>();
    ASSERT_NE(ui, nullptr);
    std::vector<std::pair<std::string, Rect>> rects;
    for (auto& b : s.items().buttonsMobile)
      rects.emplace_back(b->gameObject().name(), *ui->screenRectOf(b->gameObject()));
    // The search field goes into the same list as the buttons, so the pair loop below checks it
    // against each of them.
    rects.emplace_back("ItemField", *ui->screenRectOf(s.items().field->gameObject()));
    // j starts at i + 1, so each pair is compared once and no rectangle is compared with itself.
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        const Rect overlap = rects[i].second.intersect(rects[j].second);
        // Rectangles that merely share an edge give an overlap of zero width or height and pass.
        EXPECT_TRUE(overlap.w == 0 || overlap.h == 0) << rects[i].first << " overlaps " << rects[j].first
                                                      << (device == DeviceType::Handheld ? " on a phone" : "");
      }
  }
}

TEST(Catalogue, WhenTwoEntriesShareANameTheLaterOneIsSelectedByTypingAndByBothButtons) {
  SandboxWorld s("3 click Canvas/ItemField\n4 text \"crate\"\n");
  ItemManager& items = s.items();
  s.frames(1);
  const auto first =
      std::find_if(items.Items.begin(), items.Items.end(), [](const auto& entry) { return entry.itemName == "crate"; });
  ASSERT_NE(first, items.Items.end());
  // push_back copes with an element of its own vector, but it may move the storage, so the
  // iterator must not be used after this line.
  items.Items.push_back(*first);  // a second "crate", last in the catalogue
  const int later = static_cast<int>(items.Items.size()) - 1;
  s.runTo(6);
  // The entry added last wins, which shows that the search does not stop at the first exact match.
  EXPECT_EQ(items.currentItemID, later);
  GameObject* list = s.scene().find("VLayoutGroup");
  ASSERT_NE(list, nullptr);
  int crates = 0;
  for (GameObject* button : list->transform().children()) {
    const auto* id = button->getComponent<game::PredictingButtonID>();
    ASSERT_NE(id, nullptr);
    // The query also lists "Arms Crate", whose button is passed over here.
    if (items.Items[static_cast<std::size_t>(id->buttonItemId)].itemName != "crate") continue;
    ++crates;
    // The button for the earlier entry carries the later index too, so the index follows from the
    // name and not from the entry the button was built for.
    EXPECT_EQ(id->buttonItemId, later);
  }
  // Without this count the loop would also pass if no "crate" button had been built.
  EXPECT_EQ(crates, 2);
}

// The press at frame 30 lands outside the field and takes its focus. Six frames later the fifth of
// a second must not be over, and fifteen frames later it must be, so the chosen frames fit a frame
// time between 1/75 and 1/30 of a second.
TEST(Catalogue, TheResultListHidesOnlyAfterTheFieldHasBeenUnfocusedForAFifthOfASecondOfGameTime) {
  // Focused long enough that the waits begun before it have all run out.
  SandboxWorld s(
      "3 click Canvas/ItemField\n4 text \"gun\"\n30 mouse move 640 420\n30 mouse down left\n"
      "31 mouse up left\n");
  GameObject* list = s.scene().find("VLayoutGroup");
  ASSERT_NE(list, nullptr);
  s.runTo(30);
  EXPECT_NEAR(list->transform().localPosition().y, -180.6f, 1e-3);
  s.runTo(36);  // unfocused, but not yet for 0.15 s
  EXPECT_NEAR(list->transform().localPosition().y, -180.6f, 1e-3);
  // Hiding moves the list far down and does not deactivate it, so its position is what tells shown
  // from hidden.
  s.runTo(45);
  EXPECT_NEAR(list->transform().localPosition().y, -10000.0f, 1e-3) << "the list is out of sight";
}

TEST(Catalogue, FlippingMirrorsBothThePreviewAndTheNextCopy) {
  SandboxWorld s;
  ItemManager& items = s.items();
  // The loop flips twice, first to the opposite of the starting value and then back. Both
  // directions are covered, and the shared flag ends as it was found.
  const bool was = ValueHolder::flipped;
  for (const bool flipped : {!was, was}) {
    items.buttonFlip();
    s.frames(1);
    ASSERT_TRUE(items.imageDisp);
    EXPECT_EQ(items.imageDisp->flipX, flipped);
    GameObject* copy = items.spawnCurrent({0, 3, 0}, Quat::identity());
    ASSERT_NE(copy, nullptr);
    // Compared with the template itself and not with the previous copy, so a mirroring that piled
    // up from copy to copy would show.
    const float templateX = items.current()->itemTemplate->transform().localScale().x;
    EXPECT_FLOAT_EQ(copy->transform().localScale().x, flipped ? -templateX : templateX);
  }
}

}  // namespace
}  // namespace pz::test
