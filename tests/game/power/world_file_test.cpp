// World files in the real sandbox: what a save holds comes back on a load and runs on as the
// unsaved world does; refused files leave the world as it was; the list renames and deletes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>

#include "engine/physics/box_collider_2d.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/input/input.h"
#include "engine/render/pictures.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/behaviours/Fire.h"
#include "game/behaviours/Grenade.h"
#include "game/items/ItemManager.h"
#include "game/power/WorldDocument.h"
#include "game/power/WorldFiles.h"
#include "game/sandbox/JointMarkers.h"
#include "tests/support/sandbox_world.h"

namespace pz::test {
namespace {

using game::WorldDocument;
using game::WorldFiles;

WorldFiles& files(SandboxWorld& s) {
  WorldFiles* w = s.scene().findComponent<WorldFiles>();
  if (!w) throw std::runtime_error("the sandbox has no world files");
  return *w;
}

int linesWith(SandboxWorld& s, const std::string& fragment) {
  int n = 0;
  for (const std::string& line : s.engine().log().recent()) n += line.find(fragment) != std::string::npos;
  return n;
}

// Binary mode keeps the bytes unchanged on every platform. A file that cannot be opened gives an
// empty string rather than an error.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The folder is created first, since a stream does not create missing directories. The stream is a
// temporary, so the file is flushed and closed by the end of the statement and can be loaded right
// after.
void writeFile(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

/// Every catalogue item in a grid high in the air (nothing touches the ground or each other in the
/// 300 frames), three crates welded and hinged together, a lit grenade and a burning box.
void busyWorld(SandboxWorld& s) {
  auto& items = s.items();
  for (std::size_t i = 0; i < items.Items.size(); ++i) {
    items.currentItemID = static_cast<int>(i);
    const float x = -30 + 5.0f * static_cast<float>(i % 12), y = 400 + 5.0f * static_cast<float>(i / 12);
    items.spawnCurrent({x, y, 0}, Quat::identity());
  }
  GameObject& a = s.crate({-30, 430}, 2, "A");
  GameObject& b = s.crate({-28.5f, 430}, 2, "B");
  GameObject& c = s.crate({-27, 430}, 2, "C");
  for (GameObject* o : {&a, &b, &c}) o->getComponent<Rigidbody2D>()->setGravityScale(1);
  a.addComponent<FixedJoint2D>().setConnectedBody(b.getComponent<Rigidbody2D>());
  // The hinge sits on the spinning crate, so it turns about its own middle and meets nothing.
  auto& hinge = c.addComponent<HingeJoint2D>();
  hinge.setConnectedBody(b.getComponent<Rigidbody2D>());
  hinge.setBreakForce(4000);
  c.getComponent<Rigidbody2D>()->setAngularVelocity(90);
  GameObject& grenade = s.scene().spawn(*s.engine().content().getTemplate("Grenade"), {0, 430, 0}, Quat::identity());
  grenade.setName("Lit Grenade");
  grenade.getComponent<game::Grenade>()->TimeUntilExplosion = 2;
  grenade.getComponents<Component>().front()->startRoutine(grenade.getComponent<game::Grenade>()->Explode());
  s.scene().spawn(*s.engine().content().getTemplate("BurningCrate"), {10, 430, 0}, Quat::identity()).setName("Burning");
}

/// World pose (x, y, angle) of every dynamic body's object, in creation order.
std::vector<Vec3> poses(SandboxWorld& s) {
  std::vector<Vec3> out;
  for (auto& o : s.scene().objects())
    if (!o->pendingRemoval())
      if (auto* body = o->getComponent<Rigidbody2D>(); body && body->bodyType() == RigidbodyType2D::Dynamic) {
        const Transform& t = o->transform();
        out.push_back({t.position().x, t.position().y, t.rotation().zDegrees()});
      }
  return out;
}

std::string savedText(void (*build)(SandboxWorld&), int frames) {
  SandboxWorld saving;
  build(saving);
  saving.frames(frames);
  EXPECT_TRUE(files(saving).save("Saved"));
  return readFile(files(saving).folder() / "Saved.json");
}

/// How far a loaded world strays from the run that was never saved over the frames after a load.
struct RunsApart {
  bool atLoad = false;   ///< the world hashes differ right after the load, before a frame ran
  int firstFrame = -1;   ///< the first frame whose world hash differs, -1 for none
  float most = 0;        ///< the largest gap between a body's places in the two runs, metres
  bool wentOff = false;  ///< the grenade lit before the save went off in both runs
};

/// Builds the world twice, saves one after saveAt frames and loads that into a fresh game (or,
/// with ranOn >= 0, into the same game after it ran on that many frames), then runs the unsaved
/// and the loaded one on side by side.
RunsApart compareRuns(void (*build)(SandboxWorld&), int saveAt, int run, int ranOn = -1) {
  SandboxWorld never;
  build(never);
  never.frames(saveAt);
  std::optional<SandboxWorld> fresh, same;
  SandboxWorld* at;
  if (ranOn < 0) {
    const std::string text = savedText(build, saveAt);
    at = &fresh.emplace();
    writeFile(files(*at).folder() / "Saved.json", text);
  } else {
    at = &same.emplace();
    build(*at);
    at->frames(saveAt);
    EXPECT_TRUE(files(*at).save("Saved"));
    at->frames(ranOn);
  }
  SandboxWorld& loading = *at;
  EXPECT_TRUE(files(loading).load("Saved"));
  auto hash = [](SandboxWorld& s) { return s.engine().get<PhysicsWorld>()->worldHash(); };
  RunsApart apart;
  // Between frames the replaced objects are still there (they go at the end of the next one).
  if (ranOn < 0) apart.atLoad = hash(never) != hash(loading);
  for (int f = 1; f <= run; ++f) {
    never.frames(1);
    loading.frames(1);
    if (apart.firstFrame < 0 && hash(never) != hash(loading)) apart.firstFrame = f;
    const std::vector<Vec3> a = poses(never), b = poses(loading);
    if (a.size() != b.size()) {
      apart.most = INFINITY;
      if (apart.firstFrame < 0) apart.firstFrame = f;
      break;
    }
    for (std::size_t i = 0; i < a.size(); ++i)
      apart.most = std::max(apart.most, std::hypot(a[i].x - b[i].x, a[i].y - b[i].y));
    apart.wentOff = apart.wentOff ||
                    (never.scene().find("Lit Grenade") == nullptr && loading.scene().find("Lit Grenade") == nullptr);
  }
  return apart;
}

TEST(WorldFile, ALoadedWorldRunsOnAsTheUnsavedOneFor300Frames) {
  // Bit for bit: the bodies' centres, the joints' warm starts, the step rate and every item's
  // state came back, so the same steps give the same numbers. Saved at 20 the lid of the arms
  // crate and the fireplace's grate have just been joined to their crates by their own start.
  for (int saveAt : {20, 40}) {
    const RunsApart apart = compareRuns(busyWorld, saveAt, 300);
    EXPECT_FALSE(apart.atLoad) << "saved at frame " << saveAt;
    EXPECT_EQ(apart.firstFrame, -1) << "saved at frame " << saveAt << ": " << apart.most << " m apart at most";
    EXPECT_TRUE(apart.wentOff) << "saved at frame " << saveAt;
  }
}

/// The air scene of busyWorld, and on the ground below it every catalogue item dropped from a
/// little height (some land and bounce after the save, some lie still or sleep by then) but the
/// three that go off on touching, a pile of crates settled on the ground and more crates thrown
/// down turning onto it, so contacts begin, hold, slide and end on both sides of the save.
void groundWorldOf(SandboxWorld& s, bool everyItem) {
  busyWorld(s);
  const float top = s.groundTop();
  auto& items = s.items();
  int k = 0;  // between the walls, in two rows, the upper dropped onto the lower
  for (std::size_t i = 0; i < items.Items.size(); ++i) {
    const std::string& kind = items.Items[i].itemTemplate->name();
    if (!everyItem && (kind == "Nuke" || kind == "AntivoxBomb" || kind == "Frog")) continue;
    items.currentItemID = static_cast<int>(i);
    const float x = -4.5f + 1.45f * static_cast<float>(k % 10) + 0.7f * static_cast<float>(k / 10);
    items.spawnCurrent({x, top + 1.2f + 3.0f * static_cast<float>(k / 10), 0}, Quat::identity());
    ++k;
  }
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col + row < 4; ++col) {
      GameObject& c = s.crate({-10 + 1.02f * col + 0.51f * row, top + 0.51f + 1.01f * row}, 2, "Pile");
      c.getComponent<Rigidbody2D>()->setGravityScale(1);
    }
  for (int n = 0; n < 6; ++n) {
    GameObject& c = s.crate({-9.6f + 0.5f * n, top + 6 + 1.1f * n}, 1.0f + n % 3, "Tumbling");
    auto* body = c.getComponent<Rigidbody2D>();
    body->setGravityScale(1);
    body->setVelocity({n % 2 ? -1.5f : 1.5f, -3});
    body->setAngularVelocity(120.0f * static_cast<float>(n % 3 - 1));
  }
}

void groundWorld(SandboxWorld& s) { groundWorldOf(s, false); }
/// With the three that go off on touching too: a nuke's blast, a frog's, an eraser, and the spike
/// they spring.
void groundWorldOfEveryItem(SandboxWorld& s) { groundWorldOf(s, true); }

/// An eraser floating on its own: it goes 8 seconds after it came.
void lonelyEraser(SandboxWorld& s) { SandboxWorld::weightless(s.spawn("Eraser", {0, 30})); }

TEST(WorldFile, AnEraserSavedHalfWayGoesWhenItWouldHaveGone) {
  // Loaded with only its time left, not a whole new lifetime: both runs lose it in the same frame.
  const RunsApart apart = compareRuns(lonelyEraser, 240, 300);
  EXPECT_EQ(apart.firstFrame, -1) << "the runs part at frame " << apart.firstFrame;
}

TEST(WorldFile, AWorldLoadedOverTheOneThatRanOnRunsOnAsTheUnsavedOne) {
  // The player's way: save, play on, load. The world's own bodies, shapes and broad phase have a
  // history of their own by then, and 90 frames on the grenade has gone off: its blast goes with
  // the world it belongs to.
  for (int ranOn : {1, 90}) {
    const RunsApart apart = compareRuns(groundWorld, 60, 300, ranOn);
    EXPECT_EQ(apart.firstFrame, -1) << "loaded after " << ranOn << " frames more: the runs part at frame "
                                    << apart.firstFrame << ", " << apart.most << " m apart at most";
  }
}

TEST(WorldFile, AWorldOnTheGroundRunsOnAsTheUnsavedOneFor300Frames) {
  // Saved as the items first touch (their bodies turned by a hair, where a pose set from the
  // origin alone is a unit in the last place off), while they land and the thrown crates
  // tumble, while the last of them settle, and with most at rest or asleep. The contacts come
  // back with their warm starts and order, and the broad phase as it was, so the pairs found
  // after the load are found in the same order too. At 121 the grenade's blast has just begun to
  // push, at 200 it fades: it is saved with its age.
  for (int saveAt : {5, 30, 60, 100, 121, 200}) {
    const RunsApart apart = compareRuns(groundWorld, saveAt, 300);
    EXPECT_FALSE(apart.atLoad) << "saved at frame " << saveAt;
    EXPECT_EQ(apart.firstFrame, -1) << "saved at frame " << saveAt << ": the runs part at frame " << apart.firstFrame
                                    << ", " << apart.most << " m apart at most";
  }
}

TEST(WorldFile, AWorldWithBlastsOnTheGroundRunsOnAsTheUnsavedOne) {
  // Every catalogue item: blasts are saved with their age (made turned where they went off, as
  // their shape's body was), a sprung spike with its time up, the eraser with its time left
  // (saved at 250, it goes within the 300 frames). Right after the load a part of a template copy
  // that the saved world had lost (an arms crate's lid the eraser took) still stands until the
  // frame ends, so the hashes are compared from the first frame on. At 400 and 450 an eraser lies
  // turned on the arms crate high up, its shape built while it was turned and the loaded copy's
  // at another turn: the two must still have the same corners and inertia.
  for (int saveAt : {30, 60, 100, 150, 250, 400, 450}) {
    const RunsApart apart = compareRuns(groundWorldOfEveryItem, saveAt, 300);
    EXPECT_EQ(apart.firstFrame, -1) << "saved at frame " << saveAt << ": the runs part at frame " << apart.firstFrame
                                    << ", " << apart.most << " m apart at most";
  }
}

/// A doll with a painted, shrunk arm and a deleted leg, a crate with an imported picture and a pin,
/// a charred box: looks and pieces that a template copy alone would not have.
void changedWorld(SandboxWorld& s) {
  GameObject& doll = s.scene().spawn(*s.engine().content().getTemplate("Doll"), {-3, 1, 0}, Quat::identity());
  doll.setName("Doll");
  s.frames(1);  // the doll's start gives it the shirt colour of the moment; the paint comes after
  GameObject* arm = doll.transform().find("upperArmL");
  arm->getComponent<SpriteRenderer>()->color = {0.1f, 0.7f, 0.2f, 1};
  arm->transform().setLocalScale({0.8f, 0.8f, 1});
  s.scene().destroy(*doll.transform().find("upperLegR"));
  GameObject& box = s.crate({2, 1}, 3, "Box");
  box.setSourceTemplate("Crate");
  box.getComponent<SpriteRenderer>()->sprite =
      spriteFromPixels(2, 2, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}}, 2);
  GameObject* keep = s.scene().find("JointKeep");
  box.addComponent<FixedJoint2D>().setConnectedBody(keep->getComponent<Rigidbody2D>());
  GameObject& burnt = s.scene().spawn(*s.engine().content().getTemplate("BurningCrate"), {5, 1, 0}, Quat::identity());
  burnt.setName("Burnt");
}

TEST(WorldFile, LooksPiecesPicturesAndPinsComeBackAsSaved) {
  const std::string text = savedText(changedWorld, 240);  // long enough for the box to burn out
  SandboxWorld s;
  writeFile(files(s).folder() / "Saved.json", text);
  ASSERT_TRUE(files(s).load("Saved"));
  s.frames(2);
  GameObject* doll = s.scene().find("Doll");
  ASSERT_NE(doll, nullptr);
  EXPECT_EQ(doll->transform().find("upperLegR"), nullptr) << "the deleted leg stays deleted";
  GameObject* arm = doll->transform().find("upperArmL");
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(Color32::fromColor(arm->getComponent<SpriteRenderer>()->color),
            Color32::fromColor(Color{0.1f, 0.7f, 0.2f, 1}));
  EXPECT_FLOAT_EQ(arm->transform().localScale().x, 0.8f);
  GameObject* box = s.scene().find("Box");
  ASSERT_NE(box, nullptr);
  const auto& picture = box->getComponent<SpriteRenderer>()->sprite;
  ASSERT_TRUE(picture);
  ASSERT_EQ(picture->texture()->width(), 2);
  EXPECT_EQ(picture->texture()->pixel(1, 1), (Color32{255, 255, 255, 128}))
      << "the imported picture, from the PNG in the file";
  EXPECT_FLOAT_EQ(box->getComponent<Rigidbody2D>()->mass(), 3);
  auto* pin = box->getComponent<FixedJoint2D>();
  ASSERT_NE(pin, nullptr);
  ASSERT_NE(pin->connectedBody(), nullptr);
  EXPECT_EQ(pin->connectedBody()->gameObject().name(), "JointKeep");
  auto* fire = s.scene().find("Burnt")->getComponent<game::Fire>();
  EXPECT_TRUE(fire->burnt);
  EXPECT_FALSE(fire->burning) << "a box that burnt out does not light again";
}

TEST(WorldFile, AHatWornOnADollsHeadIsWornAgainAfterALoad) {
  auto wornHat = [](SandboxWorld& s) {
    GameObject& doll = s.spawn("Doll", {0, 2});
    doll.setName("Doll");
    SandboxWorld::weightless(doll);
    s.frames(1);
    const Vec3 top = doll.transform().find("head")->transform().position();
    GameObject& hat = s.spawn("Hat", {top.x, top.y + 0.9f});
    hat.getComponent<Rigidbody2D>()->setVelocity({0, -3});
    Ref<GameObject> item(&hat);
    for (int i = 0; i < 120 && item; ++i) s.frames(1);
  };
  const std::string text = savedText(wornHat, 2);
  SandboxWorld s;
  writeFile(files(s).folder() / "Saved.json", text);
  ASSERT_TRUE(files(s).load("Saved"));
  s.frames(2);
  GameObject* doll = s.scene().find("Doll");
  ASSERT_NE(doll, nullptr);
  GameObject* head = doll->transform().find("head");
  ASSERT_NE(head, nullptr);
  ASSERT_EQ(head->transform().childCount(), 1u) << "the hat is on the head again";
  EXPECT_EQ(head->transform().child(0)->transform().localPosition(), (Vec3{0, 1, 0}));
}

TEST(WorldFile, TheJointsThePlayerMadeShowTheirMarkersAfterALoad) {
  // R on A, R on B: a weld the player made, beside the doll's own hinges, which show nothing.
  auto build = [](SandboxWorld& s) {
    s.crate({0, 1}, 2, "A").setSourceTemplate("Crate");
    s.crate({2, 1}, 2, "B").setSourceTemplate("Crate");
    s.scene().spawn(*s.engine().content().getTemplate("Doll"), {-4, 1, 0}, Quat::identity()).setName("Doll");
  };
  SandboxWorld saving("3 mouse world 0 1\n4 key down R\n5 key up R\n6 mouse world 2 1\n7 key down R\n8 key up R\n");
  build(saving);
  saving.runTo(10);
  auto* marks = saving.scene().findComponent<game::JointMarkers>();
  ASSERT_NE(marks, nullptr);
  ASSERT_EQ(marks->shownCount(), 1u);
  ASSERT_TRUE(files(saving).save("Saved"));
  const std::string text = readFile(files(saving).folder() / "Saved.json");

  SandboxWorld s;
  writeFile(files(s).folder() / "Saved.json", text);
  ASSERT_TRUE(files(s).load("Saved"));
  s.frames(2);
  GameObject* a = s.scene().find("A");
  ASSERT_NE(a, nullptr);
  auto* weld = a->getComponent<FixedJoint2D>();
  ASSERT_NE(weld, nullptr);
  auto* loaded = s.scene().findComponent<game::JointMarkers>();
  GameObject* rivet = loaded->markerOf(*weld);
  ASSERT_NE(rivet, nullptr) << "the loaded weld shows its rivet";
  EXPECT_EQ(rivet->name(), "weld rivet");
  EXPECT_EQ(loaded->shownCount(), 1u) << "the doll's own hinges still show none";
}

// Two pins on one box give it two markers of the same name; each comes back on its own.
TEST(WorldFile, ABoxPinnedTwiceHasBothPinsAndMarkersAfterALoad) {
  std::string text;
  {
    SandboxWorld s(
        "3 mouse world 0 1\n4 mouse down middle\n5 mouse up middle\n"
        "6 mouse world 0.3 1.2\n7 mouse down middle\n8 mouse up middle\n");
    GameObject& box = s.crate({0, 1}, 2, "Box");
    box.setSourceTemplate("Crate");
    s.runTo(10);
    ASSERT_EQ(box.getComponents<FixedJoint2D>().size(), 2u);
    ASSERT_EQ(box.transform().childCount(), 2u);
    ASSERT_EQ(box.transform().children()[0]->name(), box.transform().children()[1]->name());
    ASSERT_TRUE(files(s).save("Twice"));
    text = readFile(files(s).folder() / "Twice.json");
  }
  SandboxWorld s;
  writeFile(files(s).folder() / "Twice.json", text);
  ASSERT_TRUE(files(s).load("Twice"));
  s.frames(2);
  GameObject* box = s.scene().find("Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getComponents<FixedJoint2D>().size(), 2u);
  EXPECT_EQ(box->transform().childCount(), 2u) << "a marker for each pin";
}

TEST(WorldFile, AWeldOntoAStaticPieceOfTheSceneHoldsAgainAfterALoad) {
  // A static platform that is part of the scene, as the world files see the scene's own objects.
  auto platform = [](SandboxWorld& s, std::vector<Ref<GameObject>>& sceneObjects) -> GameObject& {
    GameObject& p = s.scene().create("Platform");
    p.transform().setPosition({3, 3, 0});
    p.addComponent<BoxCollider2D>();
    for (GameObject* root : s.scene().roots()) sceneObjects.emplace_back(root);
    return p;
  };
  // R on the platform, R on the crate: the platform gets a body to hold the weld.
  SandboxWorld saving("3 mouse world 3 3\n4 key down R\n5 key up R\n6 mouse world 0 3\n7 key down R\n8 key up R\n");
  std::vector<Ref<GameObject>> savingScene;
  platform(saving, savingScene);
  saving.crate({0, 3}, 2, "A").setSourceTemplate("Crate");
  saving.runTo(10);
  ASSERT_NE(saving.scene().find("Platform")->getComponent<Rigidbody2D>(), nullptr);
  const std::string text = WorldDocument::capture(saving.engine(), savingScene).dump();

  SandboxWorld s;
  std::vector<Ref<GameObject>> scene;
  GameObject& loadedPlatform = platform(s, scene);
  std::string error;
  std::optional<WorldDocument> doc = WorldDocument::read(s.engine(), text, error);
  ASSERT_TRUE(doc) << error;
  doc->apply(s.engine(), scene, *loadedPlatform.getComponent<BoxCollider2D>());
  s.frames(30);
  ASSERT_NE(loadedPlatform.getComponent<Rigidbody2D>(), nullptr) << "it holds the weld with a body again";
  GameObject* a = s.scene().find("A");
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->transform().position().y, 2.5f) << "held up by the weld, not fallen";
}

TEST(WorldFile, RefusedFilesLeaveTheWorldAsItWas) {
  const std::string good = savedText(changedWorld, 5);
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  nlohmann::json later = nlohmann::json::parse(good);
  later["version"] = WorldDocument::kVersion + 1;
  const std::string newer = later.dump();
  std::string badPicture = good;
  const std::size_t png = badPicture.find("\"png\":\"") + 7;
  badPicture.replace(png, 8, "AAAAAAAA");
  nlohmann::json cutTree = nlohmann::json::parse(good);
  cutTree["physics"]["tree"] = {1, 2};
  const std::string badPhysics = cutTree.dump();
  std::string shortPosition = good;
  const std::size_t at = shortPosition.find("\"position\":[") + 12;
  shortPosition.replace(at, shortPosition.find(']', at) - at, "1,2");
  std::string wordyMass = good;
  const std::size_t mass = wordyMass.find("\"mass\":", wordyMass.find("\"body\":")) + 7;
  wordyMass.replace(mass, wordyMass.find_first_of(",}", mass) - mass, "\"heavy\"");
  const Case cases[] = {
      {"Newer", newer, "made by a newer version"},
      {"Half", good.substr(0, good.size() / 2), "not a readable world file"},
      {"Junk", "\x89PNG junk \x01\x02", "not a readable world file"},
      {"Other", "{\"format\": \"something else\"}", "not a world file"},
      {"Picture", badPicture, "not a picture"},
      {"Short", shortPosition, "position needs three numbers"},
      {"Mass", wordyMass, "body mass must be a number"},
      {"Physics", badPhysics, "physics.tree needs five whole numbers"},
  };
  for (const Case& c : cases) {
    SandboxWorld s;
    changedWorld(s);
    s.frames(3);
    const std::vector<Vec3> before = poses(s);
    writeFile(files(s).folder() / (std::string(c.name) + ".json"), c.text);
    EXPECT_FALSE(files(s).load(c.name)) << c.name;
    EXPECT_EQ(linesWith(s, c.reason), 1) << c.name;
    EXPECT_EQ(linesWith(s, "the world is left as it was"), 1) << c.name;
    s.frames(1);
    s.frames(0);
    EXPECT_EQ(poses(s).size(), before.size()) << c.name << ": nothing was removed";
    EXPECT_NE(s.scene().find("Box"), nullptr) << c.name;
  }
}

TEST(WorldFile, SavedContactsThatDoNotFitAreFoundAnewAndTheRestLoads) {
  // Well-formed numbers that make no whole tree or contact list: physics checks all of it before
  // it changes anything, so the world loads, steps and keeps every body.
  const nlohmann::json saved = nlohmann::json::parse(savedText(changedWorld, 60));
  const nlohmann::json& ph = saved["physics"];
  ASSERT_FALSE(ph["contacts"].empty());
  const int root = ph["tree"][0].get<int>();
  ASSERT_GT(ph["nodes"][root][0].get<int>(), 0) << "the root is a branch";
  ASSERT_TRUE(ph["bodies"][0].contains("ref")) << "the world's anchor, made first, is last";
  using Damage = void (*)(nlohmann::json&, int root);
  const std::pair<const char*, Damage> cases[] = {
      {"a branch that holds itself", [](nlohmann::json& p, int r) { p["nodes"][r][2] = r; }},
      {"a free list into the tree", [](nlohmann::json& p, int r) { p["tree"][2] = r; }},
      {"a proxy on a branch", [](nlohmann::json& p, int r) { p["bodies"][0]["shapes"][0]["proxies"][0] = r; }},
      {"a contact of no body", [](nlohmann::json& p, int) { p["contacts"][0][0] = 100000; }},
      {"a contact list out of order", [](nlohmann::json& p, int) { p["contacts"][0][7] = 999; }},
      {"a contact there twice", [](nlohmann::json& p, int) { p["contacts"].push_back(p["contacts"][0]); }},
      {"a step count past any run", [](nlohmann::json& p, int) { p["steps"] = std::numeric_limits<long long>::max(); }},
      {"a body of nothing here", [](nlohmann::json& p, int) { p["bodies"][0]["ref"]["scene"] = "Nowhere"; }},
  };
  for (const auto& [name, damage] : cases) {
    nlohmann::json doc = saved;
    damage(doc["physics"], root);
    SandboxWorld s;
    writeFile(files(s).folder() / "Saved.json", doc.dump());
    ASSERT_TRUE(files(s).load("Saved")) << name;
    s.frames(30);
    EXPECT_EQ(linesWith(s, "saved contacts do not fit this world"), 1) << name;
    EXPECT_NE(s.scene().find("Doll"), nullptr) << name;
    EXPECT_NE(s.scene().find("Box"), nullptr) << name;
  }
}

TEST(WorldFile, FilesOfEarlierFormatsLoadWithoutTheContacts) {
  // 1 had no physics state; 2 kept it in another layout, which is left unread.
  const nlohmann::json saved = nlohmann::json::parse(savedText(changedWorld, 60));
  float savedY = NAN;
  for (const nlohmann::json& o : saved["objects"])
    if (o["name"] == "Box") savedY = o["parts"][0]["position"][1].get<float>();
  for (int version : {1, 2}) {
    nlohmann::json doc = saved;
    doc["version"] = version;
    if (version == 1) doc.erase("physics");
    else doc["physics"]["nodes"] = {{"a layout", "of its own"}};
    SandboxWorld s;
    writeFile(files(s).folder() / "Saved.json", doc.dump());
    ASSERT_TRUE(files(s).load("Saved")) << version;
    s.frames(30);
    EXPECT_EQ(linesWith(s, "do not fit"), 0) << version << ": nothing to put back";
    ASSERT_NE(s.scene().find("Box"), nullptr) << version;
    EXPECT_NEAR(s.scene().find("Box")->transform().position().y, savedY, 0.1f)
        << version << ": the pinned box stays where it was";
  }
}

TEST(WorldFile, AnUnknownTemplateIsLeftOutAndNamedAndTheRestLoads) {
  // The doll holds only its own joints; the box holds the pin to the scene's joint keeper.
  struct Case {
    const char* known;
    const char* unknown;
    const char* gone;
    const char* kept;
  };
  const std::string saved = savedText(changedWorld, 5);
  for (const Case c : {Case{"Doll", "Dragon", "Doll", "Box"}, Case{"Crate", "Cart", "Box", "Doll"}}) {
    std::string text = saved;
    const std::string from = "\"template\":\"" + std::string(c.known) + "\"";
    text.replace(text.find(from), from.size(), "\"template\":\"" + std::string(c.unknown) + "\"");
    SandboxWorld s;
    writeFile(files(s).folder() / "Saved.json", text);
    EXPECT_TRUE(files(s).load("Saved")) << c.unknown;
    EXPECT_EQ(linesWith(s, "unknown template \"" + std::string(c.unknown) + "\""), 1);
    s.frames(1);
    EXPECT_EQ(linesWith(s, "saved contacts do not fit this world"), 1) << c.unknown << ": found anew instead";
    EXPECT_EQ(s.scene().find(c.gone), nullptr) << c.unknown;
    EXPECT_NE(s.scene().find(c.kept), nullptr) << c.unknown;
  }
}

TEST(WorldFile, SavesGoIntoTheWorldsFolderWithAPictureAndTheListRenamesAndDeletes) {
  SandboxWorld s;
  changedWorld(s);
  s.frames(2);
  WorldFiles& w = files(s);
  w.SaveWorld();
  w.SaveWorld();
  s.frames(2);
  EXPECT_TRUE(std::filesystem::exists(w.folder() / "World 1.json"));
  EXPECT_TRUE(std::filesystem::exists(w.folder() / "World 2.json"));
  auto thumb = loadPicture(w.folder() / "World 1.png", s.engine().log());
  ASSERT_TRUE(thumb);
  EXPECT_EQ(thumb->width(), WorldFiles::kThumbWidth);
  EXPECT_EQ(thumb->height(), WorldFiles::kThumbHeight);
  for (const auto& item : std::filesystem::directory_iterator(w.folder()))
    EXPECT_EQ(item.path().string().find(".part"), std::string::npos) << "no half-written file is left";
  EXPECT_EQ(w.entries().size(), 2u);

  w.LoadWorld();
  s.frames(1);
  EXPECT_TRUE(WorldFiles::listOpen(s.engine()));
  EXPECT_EQ(w.list->transform().childCount(), 2u) << "a row for each world";
  for (GameObject* row : w.list->transform().children()) {
    GameObject* label = row->transform().find("Label");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(std::regex_match(label->getComponent<Text>()->text,
                                 std::regex(row->name() + "\n\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d")))
        << "its name over the time it was saved: " << label->getComponent<Text>()->text;
  }
  w.select("World 1");
  w.nameField->setText("../../Tower");
  w.RenameSelected();
  EXPECT_TRUE(std::filesystem::exists(w.folder() / "Tower.json")) << "a name cannot climb out of the folder";
  EXPECT_TRUE(std::filesystem::exists(w.folder() / "Tower.png"));
  EXPECT_FALSE(std::filesystem::exists(w.folder() / "World 1.json"));
  w.select("World 2");
  w.DeleteSelected();
  EXPECT_FALSE(std::filesystem::exists(w.folder() / "World 2.json"));
  ASSERT_EQ(w.entries().size(), 1u);
  EXPECT_EQ(w.entries()[0].name, "Tower");
  w.select("Tower");
  w.LoadSelected();
  EXPECT_FALSE(WorldFiles::listOpen(s.engine()));
  EXPECT_EQ(linesWith(s, "Loaded Tower"), 1);
}

/// Names of the rows the list shows, top first.
std::vector<std::string> shownRows(WorldFiles& w) {
  std::vector<std::string> out;
  for (GameObject* row : w.list->transform().children())
    if (!row->pendingRemoval() && row->activeSelf()) out.push_back(row->name());
  return out;
}

TEST(WorldFile, TheListScrollsByTheWheelAndByADragWhenThereAreMoreWorldsThanFit) {
  for (DeviceType device : {DeviceType::Desktop, DeviceType::Handheld}) {
    SandboxWorld s("", device);
    WorldFiles& w = files(s);
    constexpr int kWorlds = 12;
    std::filesystem::create_directories(w.folder());
    const auto now = std::filesystem::file_time_type::clock::now();
    for (int i = 1; i <= kWorlds; ++i) {
      const std::filesystem::path file = w.folder() / ("World " + std::to_string(i) + ".json");
      writeFile(file, "{}");
      std::filesystem::last_write_time(file, now + std::chrono::seconds(i));  // World 12 the newest
    }
    w.LoadWorld();
    s.frames(1);
    const int shown = w.visibleRows;
    ASSERT_LT(shown, kWorlds);
    auto expectTop = [&](int first, const char* how) {
      const std::vector<std::string> rows = shownRows(w);
      ASSERT_EQ(static_cast<int>(rows.size()), shown) << how;
      EXPECT_EQ(rows.front(), "World " + std::to_string(kWorlds - first)) << how;
      EXPECT_EQ(w.firstRow(), first) << how;
    };
    expectTop(0, "the newest worlds first");

    Input& input = *s.engine().get<Input>();
    input.scrollMouse({0, -2});
    s.frames(1);
    expectTop(2, "two notches towards the player");
    input.scrollMouse({0, -20});
    s.frames(1);
    expectTop(kWorlds - shown, "no further than the last row");
    input.scrollMouse({0, 20});
    s.frames(1);
    expectTop(0, "and back to the top");

    // A finger (or the mouse) on the fourth row pushing the list up by a little more than two
    // rows brings two rows in; the row it pressed moves along under it.
    auto* ui = s.engine().get<UISystem>();
    const std::optional<Rect> row = ui->screenRectOf(*w.list->transform().children()[3]);
    ASSERT_TRUE(row);
    const float rowPixels = row->h * (84 + 6) / 84;  // a row and the gap below it
    const Vec2 from = row->centre(), to{from.x, from.y - 2.2f * rowPixels};
    if (device == DeviceType::Handheld) input.touchDown(1, from);
    else {
      input.setMousePosition(from);
      input.pressMouseButton(0, true);
    }
    s.frames(1);
    if (device == DeviceType::Handheld) input.touchMove(1, to);
    else input.setMousePosition(to);
    s.frames(1);
    if (device == DeviceType::Handheld) input.touchUp(1);
    else input.pressMouseButton(0, false);
    s.frames(1);
    expectTop(2, "dragged up");
    EXPECT_EQ(w.selected(), "") << "letting go after a drag picks no row";
    // A tap without a drag still picks the row under it.
    if (device == DeviceType::Handheld) input.touchDown(1, from);
    else input.pressMouseButton(0, true);
    if (device != DeviceType::Handheld) input.setMousePosition(from);
    s.frames(1);
    if (device == DeviceType::Handheld) input.touchUp(1);
    else input.pressMouseButton(0, false);
    s.frames(1);
    EXPECT_EQ(w.selected(), shownRows(w)[3]) << "a tap picks the row";
  }
}

TEST(WorldFile, CtrlSSavesAndCtrlOOpensTheList) {
  SandboxWorld s("4 key down LeftCtrl\n4 key down S\n5 key up S\n6 key down O\n7 key up O\n7 key up LeftCtrl\n");
  s.runTo(9);
  EXPECT_TRUE(std::filesystem::exists(files(s).folder() / "World 1.json"));
  EXPECT_TRUE(WorldFiles::listOpen(s.engine()));
}

TEST(WorldFile, CtrlOAloneSavesNothing) {
  SandboxWorld s("4 key down LeftCtrl\n6 key down O\n7 key up O\n9 key up LeftCtrl\n");
  s.runTo(11);
  EXPECT_TRUE(WorldFiles::listOpen(s.engine()));
  EXPECT_FALSE(std::filesystem::exists(files(s).folder() / "World 1.json"));
}

// A file that cannot take the world (here a folder stands in its place) is refused with a line the
// player reads in the panel, and nothing half-written is left beside it.
TEST(WorldFile, AWorldThatCannotBeWrittenSaysSo) {
  SandboxWorld s;
  WorldFiles& w = files(s);
  std::filesystem::create_directories(w.folder() / "Blocked.json" / "inside");
  EXPECT_FALSE(w.save("Blocked"));
  ASSERT_TRUE(w.status);
  EXPECT_EQ(w.status->text, "world file: Blocked could not be written");
  EXPECT_EQ(linesWith(s, "[error] cannot write"), 1);
  EXPECT_TRUE(std::filesystem::is_directory(w.folder() / "Blocked.json" / "inside"));
  EXPECT_FALSE(std::filesystem::exists(w.folder() / "Blocked.json.part"));
}

}  // namespace
}  // namespace pz::test
