// Objects, transforms, handles, copies and finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "probe.h"

namespace pz::test {
namespace {

// The tolerance is absolute and per axis, which suits the small coordinates used here. As this is
// a function and not a macro, a failure is reported at these lines, not at the caller's.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class EnableCounter : public ComponentOf<EnableCounter> {
 public:
  void onEnable() override { ++enables; }
  int enables = 0;
};

// A component added to an object that is switched off is enabled when the object comes on, once.
TEST(Objects, AComponentAddedToAnInactiveObjectIsEnabledWhenItComesOn) {
  CoreFixture f("enable");
  GameObject& o = f.scene().create("off");
  o.setActive(false);
  auto& c = o.addComponent<EnableCounter>();
  EXPECT_EQ(c.enables, 0);
  o.setActive(true);
  EXPECT_EQ(c.enables, 1);
}

// A copy of an object below another, placed on its own, stands where the original stood in the
// world and at its size there.
TEST(Objects, ACopyOfANestedObjectKeepsItsWorldPoseAndScale) {
  CoreFixture f("copy pose");
  GameObject& parent = f.scene().create("parent");
  parent.transform().setLocalPosition({5, 0, 0});
  parent.transform().setLocalScale({2, 2, 1});
  GameObject& child = f.scene().create("child", &parent);
  child.transform().setLocalPosition({1, 0, 0});
  GameObject& copy = f.scene().spawn(child);
  EXPECT_EQ(copy.transform().parent(), nullptr);
  EXPECT_NEAR(copy.transform().position().x, 7, 1e-5f);
  EXPECT_NEAR(copy.transform().lossyScale().x, 2, 1e-5f);
}

TEST(Objects, HandlesReadNoneAfterRemoval) {
  CoreFixture f("handles");
  GameObject& o = f.scene().create("o");
  Ref<GameObject> obj(&o);
  Ref<Probe> comp(&o.addComponent<Probe>());
  f.scene().destroy(o);
  // Removal waits for the end of the frame, so both handles are still good here. The component's
  // handle must go later as well, although only its object was destroyed.
  EXPECT_TRUE(obj && comp);
  f.frame();
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
}

// Authoring faults name the kind and the object in one form; a once-only fault is written once
// per component, and a copy of a component that reported starts afresh.
TEST(Objects, AuthoringFaultsNameKindAndObjectAndOnceMeansOncePerComponent) {
  CoreFixture f("faults");
  GameObject& o = f.scene().create("Crate");
  Probe& probe = o.addComponent<Probe>();
  // Adding the result of the comparison counts the matching lines, and a partial match is enough,
  // so the log's own prefix doesn't matter.
  const auto count = [&](std::string_view line) {
    int n = 0;
    for (const auto& l : f.engine->log().recent()) n += l.find(line) != std::string::npos;
    return n;
  };
  probe.authoringFault("no lid");
  probe.authoringFault("no lid");
  EXPECT_EQ(count("Probe on Crate: no lid"), 2) << "without once every fault is written";
  // The two plain faults above must not use up the component's single once-only report, so "no
  // hinge" is still written, one time out of three.
  for (int i = 0; i < 3; ++i) probe.authoringFault("no hinge", true);
  probe.authoringFault("no handle", true);
  EXPECT_EQ(count("Probe on Crate: no hinge"), 1);
  EXPECT_EQ(count("Probe on Crate: no handle"), 0) << "once is per component, not per text";
  GameObject& copy = f.scene().spawn(o);
  copy.getComponent<Probe>()->authoringFault("no hinge", true);
  // The count depends on how copies are named. Under another name the copy has its own line,
  // giving 1; if it kept the name Crate, its line would read the same as the original's and the
  // count would be 2.
  EXPECT_EQ(count("Probe on " + copy.name() + ": no hinge"), copy.name() == "Crate" ? 2 : 1);
}

#if defined(PZ_CHECKED) && PZ_CHECKED
// The stop exists only in checked builds, so the test is compiled only there. GoogleTest runs
// suites whose names end in DeathTest before the others.
TEST(ObjectsDeathTest, ADereferencedHandleToARemovedObjectStopsWithItsReason) {
  CoreFixture f("handles");
  GameObject& o = f.scene().create("o");
  Ref<GameObject> obj(&o);
  f.scene().destroy(o);
  f.frame();
  // The statement runs in a child process, which must die with this text on its error output; the
  // test process itself carries on.
  EXPECT_DEATH((void)obj->name(), "removed or unset target");
}
#endif

TEST(Objects, WorldPoseThroughTheHierarchy) {
  CoreFixture f("hier");
  GameObject& parent = f.scene().create("parent");
  parent.transform().setLocalPosition({2, 1, 0});
  parent.transform().setLocalRotation(Quat::aroundZ(90));
  parent.transform().setLocalScale({2, 2, 1});
  GameObject& child = f.scene().create("child", &parent);
  child.transform().setLocalPosition({1, 0, 0});
  // Scale, then rotation, then position: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2),
  // and moves by (2, 1) to (2, 3).
  expectNear(child.transform().position(), {2, 3, 0});
  EXPECT_NEAR(child.transform().rotation().zDegrees(), 90, 1e-3f);
  child.transform().setPosition({0, 0, 0});
  expectNear(child.transform().position(), {0, 0, 0});
  // The same steps undone in reverse: (0, 0) less (2, 1) is (-2, -1), turned back by 90 degrees it
  // is (-1, 2), and halved it is (-0.5, 1).
  expectNear(child.transform().localPosition(), {-0.5f, 1, 0});
}

// Changes by code that reach an object whose changes are watched (its own, or a transform's above
// it) are counted apart; those elsewhere, or only below it, are not.
TEST(Objects, ChangesReachingAWatchedObjectAreCountedApart) {
  CoreFixture f("watched");
  Scene& scene = f.scene();
  GameObject& holder = scene.create("holder");
  GameObject& watched = scene.create("watched", &holder);
  GameObject& below = scene.create("below", &watched);
  GameObject& elsewhere = scene.create("elsewhere");
  GameObject& loose = scene.create("loose");
  watched.watchChanges();
  const struct {
    const char* what;
    std::function<void()> change;
    bool counted;
  } cases[] = {
      {"a move above it",
       [&] {
         holder.transform().setLocalPosition({1, 0, 0});
       },
       true},
      {"a turn of it", [&] { watched.transform().setLocalRotation(Quat::aroundZ(20)); }, true},
      {"a rescale below it",
       [&] {
         below.transform().setLocalScale({2, 2, 1});
       },
       false},
      {"a move elsewhere",
       [&] {
         elsewhere.transform().setLocalPosition({0, 3, 0});
       },
       false},
      {"its layer", [&] { watched.setLayer(4); }, true},
      {"a layer elsewhere", [&] { elsewhere.setLayer(4); }, false},
      {"an object put below it", [&] { loose.transform().setParent(&watched); }, false},
      {"it put below another", [&] { watched.transform().setParent(&elsewhere); }, true},
      {"a move above it now",
       [&] {
         elsewhere.transform().setLocalPosition({0, 5, 0});
       },
       true},
  };
  for (const auto& c : cases) {
    const std::uint64_t all = scene.codeChanges(), counted = scene.watchedChanges();
    c.change();
    EXPECT_EQ(scene.codeChanges(), all + 1) << c.what;
    EXPECT_EQ(scene.watchedChanges(), counted + (c.counted ? 1 : 0)) << c.what;
  }
}

TEST(Objects, ReparentingKeepsTheWorldPose) {
  CoreFixture f("reparent");
  GameObject& a = f.scene().create("a");
  a.transform().setLocalPosition({5, 0, 0});
  a.transform().setLocalRotation(Quat::aroundZ(30));
  GameObject& b = f.scene().create("b");
  b.transform().setLocalPosition({1, 2, 0});
  b.transform().setLocalRotation(Quat::aroundZ(10));
  // The local values have to change for the world pose to stay: under a parent turned by 30
  // degrees, a world angle of 10 becomes a local one of -20.
  b.transform().setParent(&a);
  expectNear(b.transform().position(), {1, 2, 0});
  EXPECT_NEAR(b.transform().rotation().zDegrees(), 10, 1e-3f);
  b.transform().setParent(nullptr);
  expectNear(b.transform().position(), {1, 2, 0});
  // b was detached first, so the roles can be swapped. Taking a as its child must leave b a root.
  a.transform().setParent(&b);
  EXPECT_EQ(b.transform().parent(), nullptr);
  EXPECT_FALSE(b.transform().isChildOf(a)) << "no cycles";
}

TEST(Objects, MirroredScaleIsKeptInTheMatrix) {
  CoreFixture f("mirror");
  GameObject& o = f.scene().create("o");
  o.transform().setLocalScale({-2, 1, 1});
  // The sign must survive into the matrix: x = 1 maps to -2, and y is left alone.
  expectNear(o.transform().localToWorld().point({1, 1, 0}), {-2, 1, 0});
}

TEST(Objects, AFlatParentStillPlacesItsChildren) {
  // 2D code sets the depth scale to 0; world-to-local must still work in the plane.
  CoreFixture f("flat");
  GameObject& parent = f.scene().create("parent");
  parent.transform().setLocalPosition({2, 1, 0});
  parent.transform().setLocalRotation(Quat::aroundZ(90));
  parent.transform().setLocalScale({0.5f, 0.5f, 0});
  GameObject& child = f.scene().create("child", &parent);
  // In the plane, (2, 2) less (2, 1) is (0, 1), turned back by 90 degrees it is (1, 0), and
  // divided by 0.5 it is (2, 0). Depth can't be divided by its scale of 0, so z must come out as 0
  // and not as infinity or NaN.
  child.transform().setPosition({2, 2, 0});
  expectNear(child.transform().localPosition(), {2, 0, 0});
  expectNear(child.transform().position(), {2, 2, 0});
}

TEST(Objects, SpawnCopiesDeeplyAndNamesTheCopy) {
  CoreFixture f("spawn");
  f.write("templates/Gun.json", R"({
    "name": "Gun", "tag": "weapon", "layer": 8,
    "transform": {"scale": [2, 1]},
    "components": [{"kind": "Probe", "label": "gun", "speed": 3, "target": {"object": "Gun/firePoint"}}],
    "children": [{"name": "firePoint", "transform": {"position": [-1, 0]}}]
  })");
  GameObject* tpl = f.engine->content().getTemplate("Gun");
  ASSERT_NE(tpl, nullptr);
  // The given position and rotation replace the root's own, but its scale of (2, 1) is kept.
  GameObject& copy = f.scene().spawn(*tpl, {3, 4, 0}, Quat::aroundZ(45));
  EXPECT_EQ(copy.name(), "Gun(Clone)");
  EXPECT_EQ(copy.tag(), "weapon");
  EXPECT_EQ(copy.layer(), 8);
  expectNear(copy.transform().position(), {3, 4, 0});
  expectNear(copy.transform().localScale(), {2, 1, 1});
  ASSERT_EQ(copy.transform().childCount(), 1u);
  EXPECT_EQ(copy.transform().child(0)->name(), "firePoint") << "only the copied root gets (Clone)";
  Probe* p = copy.getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->speed, 3);
  EXPECT_EQ(p->target.get(), copy.transform().child(0)) << "references into the tree point into the copy";
  // A copy of a live object is named after it too.
  GameObject& second = f.scene().spawn(copy);
  // The suffix is added to the current name as it stands, so copies of copies collect one per
  // generation.
  EXPECT_EQ(second.name(), "Gun(Clone)(Clone)");
  EXPECT_EQ(second.getComponent<Probe>()->target.get(), second.transform().child(0));
  // Templates stay out of the scene.
  EXPECT_EQ(f.scene().find("Gun"), nullptr);
}

// Kinds for the copier: one of values only, and one for each way a field table can hold a
// reference: a component reference, an object reference in a record, a list of them.
class ValuesOnly : public ComponentOf<ValuesOnly> {
 public:
  int count = 0;
  std::string text;
  void fields(Fields& f) override { f("count", count)("text", text); }
};

class ValuesRef : public ComponentOf<ValuesRef> {
 public:
  CRef<ValuesOnly> values;
  void fields(Fields& f) override { f("values", values); }
};

struct Aim {
  Ref<GameObject> at;
  float weight = 0;
  void fields(Fields& f) { f("at", at)("weight", weight); }
};

class Aimer : public ComponentOf<Aimer> {
 public:
  Aim aim;
  std::string awakeName;
  void awake() override { awakeName = gameObject().name(); }
  void fields(Fields& f) override { f("aim", aim); }
};

class Marks : public ComponentOf<Marks> {
 public:
  std::vector<Ref<GameObject>> marks;
  void fields(Fields& f) override { f("marks", marks); }
};

// References into a copied tree point into the copy, whatever way a kind holds them and whatever
// kinds were copied before it; references out of the tree stay. A list is first copied empty,
// which shows nothing of what its kind's lists hold.
TEST(Objects, ACopyRepointsEveryKindOfReferenceIntoItself) {
  CoreFixture f("repoint");
  f.scene().spawn(f.scene().create("empty").addComponent<Marks>().gameObject());
  GameObject& outside = f.scene().create("outside");
  GameObject& root = f.scene().create("root");
  auto& rootValues = root.addComponent<ValuesOnly>();
  rootValues.count = 3;
  rootValues.text = "kept";
  GameObject& arm = f.scene().create("arm", &root);
  root.addComponent<ValuesRef>().values = &rootValues;
  arm.addComponent<ValuesRef>().values = &rootValues;
  auto& inner = root.addComponent<Aimer>().aim;
  inner.at = &arm;
  inner.weight = 2;
  arm.addComponent<Aimer>().aim.at = &outside;
  auto& marks = arm.addComponent<Marks>().marks;
  marks = {Ref<GameObject>(&root), Ref<GameObject>(&outside), Ref<GameObject>(&arm)};
  GameObject& copy = f.scene().spawn(root);
  GameObject* copiedArm = copy.transform().child(0);
  ASSERT_NE(copiedArm, nullptr);
  auto* copiedValues = copy.getComponent<ValuesOnly>();
  ASSERT_NE(copiedValues, nullptr);
  EXPECT_EQ(copiedValues->count, 3);
  EXPECT_EQ(copiedValues->text, "kept");
  EXPECT_EQ(copy.getComponent<ValuesRef>()->values.get(), copiedValues);
  EXPECT_EQ(copiedArm->getComponent<ValuesRef>()->values.get(), copiedValues);
  EXPECT_EQ(copy.getComponent<Aimer>()->aim.at.get(), copiedArm);
  EXPECT_EQ(copy.getComponent<Aimer>()->aim.weight, 2);
  EXPECT_EQ(copiedArm->getComponent<Aimer>()->aim.at.get(), &outside) << "out of the tree";
  const auto& copiedMarks = copiedArm->getComponent<Marks>()->marks;
  ASSERT_EQ(copiedMarks.size(), 3u);
  EXPECT_EQ(copiedMarks[0].get(), &copy);
  EXPECT_EQ(copiedMarks[1].get(), &outside);
  EXPECT_EQ(copiedMarks[2].get(), copiedArm);
  EXPECT_EQ(root.getComponent<ValuesRef>()->values.get(), &rootValues) << "the source keeps its own";
  EXPECT_EQ(marks[2].get(), &arm);
}

// A component being removed is not copied: a reference to it stays as it was, and one to a
// component after it on the same object finds that component's copy.
TEST(Objects, ACopyLeavesOutComponentsBeingRemovedAndRepointsToTheRest) {
  CoreFixture f("repoint-removed");
  GameObject& root = f.scene().create("root");
  GameObject& arm = f.scene().create("arm", &root);
  auto& going = arm.addComponent<ValuesOnly>();
  auto& staying = arm.addComponent<ValuesOnly>();
  staying.count = 5;
  root.addComponent<ValuesRef>().values = &going;
  arm.addComponent<ValuesRef>().values = &staying;
  f.scene().destroy(going);
  GameObject& copy = f.scene().spawn(root);
  GameObject* copiedArm = copy.transform().child(0);
  ASSERT_NE(copiedArm, nullptr);
  ASSERT_EQ(copiedArm->getComponents<ValuesOnly>().size(), 1u);
  EXPECT_EQ(copiedArm->getComponent<ValuesOnly>()->count, 5);
  EXPECT_EQ(copy.getComponent<ValuesRef>()->values.get(), &going) << "no copy to point at";
  EXPECT_EQ(copiedArm->getComponent<ValuesRef>()->values.get(), copiedArm->getComponent<ValuesOnly>());
}

// A copy given a name has it from the start: its hooks and the name index see no other.
TEST(Objects, ACopyGivenANameHasItFromTheStart) {
  CoreFixture f("named-copy");
  GameObject& source = f.scene().create("source");
  source.addComponent<Aimer>();
  GameObject& copy = f.scene().spawn(source, {1, 2, 0}, Quat::identity(), "Named");
  EXPECT_EQ(copy.name(), "Named");
  EXPECT_EQ(copy.getComponent<Aimer>()->awakeName, "Named");
  EXPECT_EQ(f.scene().find("Named"), &copy);
  EXPECT_EQ(f.scene().find("source(Clone)"), nullptr);
  EXPECT_EQ(f.scene().find("source"), &source);
  expectNear(copy.transform().position(), {1, 2, 0});
  EXPECT_EQ(f.scene().spawn(source).getComponent<Aimer>()->awakeName, "source(Clone)");
}

TEST(Objects, FindMatchesActiveObjectsByExactName) {
  CoreFixture f("find");
  GameObject& a = f.scene().create("Canvas");
  GameObject& field = f.scene().create("Field", &a);
  f.scene().create("canvas");
  EXPECT_EQ(f.scene().find("Canvas"), &a);
  EXPECT_EQ(f.scene().find("Canvas/Field"), &field);
  EXPECT_EQ(f.scene().find("Canva"), nullptr);
  a.setActive(false);
  EXPECT_EQ(f.scene().find("Canvas"), nullptr);
  EXPECT_EQ(f.scene().find("Field"), nullptr) << "inactive through its parent";
  a.setActive(true);
  // A rename must take the object out from under its old name and file it under the new one.
  field.setName("Renamed");
  EXPECT_EQ(f.scene().find("Field"), nullptr);
  EXPECT_EQ(f.scene().find("Renamed"), &field);
}

TEST(Objects, FindByTagUsesTheIndex) {
  CoreFixture f("tags");
  GameObject& a = f.scene().create("a");
  GameObject& b = f.scene().create("b");
  a.setTag("editor");
  b.setTag("editor");
  EXPECT_EQ(f.scene().findAllWithTag("editor").size(), 2u);
  b.setActive(false);
  EXPECT_EQ(f.scene().findAllWithTag("editor"), std::vector<GameObject*>{&a});
  a.setTag("Untagged");
  // a has lost the tag, and b still carries it but is inactive, so neither may be returned.
  EXPECT_EQ(f.scene().findWithTag("editor"), nullptr);
}

TEST(Objects, RemovingThousandsThatShareANameAndTagKeepsTheIndicesRight) {
  CoreFixture f("mass-removal");
  GameObject& holder = f.scene().create("holder");
  std::vector<GameObject*> alive;  // in creation order, as the indices must answer
  for (int i = 0; i < 3000; ++i) {
    GameObject& o = f.scene().create("Doll", &holder);
    o.setTag("Enemy");
    f.scene().create("Limb", &o).setTag("Enemy");
    alive.push_back(&o);
  }
  auto expectIndices = [&](const char* when) {
    std::vector<GameObject*> tagged;
    for (GameObject* o : alive) {
      tagged.push_back(o);
      tagged.push_back(o->transform().child(0));
    }
    EXPECT_EQ(f.scene().findAllWithTag("Enemy"), tagged) << when;
    EXPECT_EQ(f.scene().find("Doll"), alive.empty() ? nullptr : alive.front()) << when;
    EXPECT_EQ(f.scene().find("holder/Doll/Limb"), alive.empty() ? nullptr : alive.front()->transform().child(0))
        << when;
    EXPECT_EQ(holder.transform().children(), alive) << when;
  };
  // Every other doll, then the oldest third, then an old one renamed away and back among them.
  for (std::size_t i = 0; i < alive.size(); i += 2) f.scene().destroy(*alive[i]);
  std::erase_if(alive, [&](GameObject* o) { return o->pendingRemoval(); });
  f.engine->runFrame(1.0f / 60);
  expectIndices("after every other doll went");
  for (std::size_t i = 0; i < alive.size() / 3; ++i) f.scene().destroy(*alive[i]);
  alive.erase(alive.begin(), alive.begin() + static_cast<std::ptrdiff_t>(alive.size() / 3));
  f.engine->runFrame(1.0f / 60);
  expectIndices("after the oldest third went");
  alive.front()->setName("Renamed");
  alive.front()->setTag("Untagged");
  alive.front()->transform().child(0)->setTag("Untagged");
  EXPECT_EQ(f.scene().find("Doll"), alive[1]);
  alive.front()->setName("Doll");
  alive.front()->setTag("Enemy");
  alive.front()->transform().child(0)->setTag("Enemy");
  expectIndices("after a rename away and back");
  for (GameObject* o : alive) f.scene().destroy(*o);
  alive.clear();
  f.engine->runFrame(1.0f / 60);
  expectIndices("after the rest went");
  GameObject& fresh = f.scene().create("Doll");
  EXPECT_EQ(f.scene().find("Doll"), &fresh);
}

TEST(Objects, InactiveComponentsStartWhenActivated) {
  CoreFixture f("inactive");
  GameObject& o = f.scene().create("o");
  o.setActive(false);
  // The component joins an object that is already inactive, so its start is put off, not lost: it
  // runs first once the object is active.
  o.addComponent<Probe>().label = "i";
  f.frame();
  EXPECT_TRUE(journal().empty());
  o.setActive(true);
  f.frame();
  EXPECT_EQ(journal().front(), "i:start");
}

// Components that wait to start keep their places through frames of waiting while others around
// them start or go: each of those removed as it waits never starts, and every other one does once
// it comes on. The removals are asked for during frames, after their starts were looked at.
TEST(Objects, WaitingComponentsRemovedAmongOthersNeverStartAndTheRestDo) {
  CoreFixture f("waiting");
  std::vector<GameObject*> off;
  for (int i = 0; i < 6; ++i) {
    GameObject& on = f.scene().create("on" + std::to_string(i));
    on.addComponent<Probe>().label = "on" + std::to_string(i);
    GameObject& o = f.scene().create("off" + std::to_string(i));
    o.setActive(false);
    o.addComponent<Probe>().label = "off" + std::to_string(i);
    off.push_back(&o);
  }
  std::function<void()> duringFrame;
  f.scene().create("remover").addComponent<Probe>().onUpdate = [&](Probe&) {
    if (duringFrame) std::exchange(duringFrame, {})();
  };
  f.frame();
  duringFrame = [&] {
    f.scene().destroy(*off[1]);
    f.scene().destroy(*off[4]->getComponent<Probe>());
    GameObject& late = f.scene().create("late");
    late.setActive(false);
    late.addComponent<Probe>().label = "late";
  };
  f.frame();
  f.frame();
  duringFrame = [&] { f.scene().destroy(*off[0]); };  // the first of the list, after more waiting
  f.frame();
  journal().clear();
  for (int i : {2, 3, 4, 5}) off[static_cast<std::size_t>(i)]->setActive(true);
  for (auto& o : f.scene().objects())
    if (o->name() == "late") o->setActive(true);
  f.frame();
  std::vector<std::string> starts;
  for (const std::string& j : journal())
    if (j.ends_with(":start")) starts.push_back(j);
  EXPECT_EQ(starts, (std::vector<std::string>{"off2:start", "off3:start", "off5:start", "late:start"}));
}

// A thing's life token is made when it is first watched. A copy is a thing of its own, watched or
// not: a handle to it made after the copy lives on when the source goes, and reads none once the
// copy goes.
TEST(Objects, HandlesToACopyAreOfTheCopyAloneHoweverLateTheyAreMade) {
  CoreFixture f("copy-handles");
  GameObject& source = f.scene().create("source");
  Probe& sourceProbe = source.addComponent<Probe>();
  Ref<GameObject> toSource(&source);
  Ref<Probe> toSourceProbe(&sourceProbe);
  GameObject& copy = f.scene().spawn(source);
  f.frame();
  Ref<GameObject> toCopy(&copy);
  Ref<Probe> toCopyProbe(copy.getComponent<Probe>());
  f.scene().destroy(source);
  f.frame();
  EXPECT_FALSE(toSource);
  EXPECT_FALSE(toSourceProbe);
  EXPECT_EQ(toCopy.get(), &copy);
  EXPECT_EQ(toCopyProbe.get(), copy.getComponent<Probe>());
  f.scene().destroy(copy);
  f.frame();
  EXPECT_FALSE(toCopy);
  EXPECT_FALSE(toCopyProbe);
}

TEST(Objects, AnObjectRemovedBeforeItsFirstFrameNeverStarts) {
  CoreFixture f("doomed-start");
  GameObject& o = f.scene().create("o");
  o.addComponent<Probe>().label = "d";
  f.scene().destroy(o);
  f.frame();
  EXPECT_EQ(journal(), std::vector<std::string>{"d:destroy"});
}

TEST(Objects, EveryObjectInMemoryIncludesTemplates) {
  CoreFixture f("all");
  f.write("templates/Box.json", R"({"name": "Box", "active": false, "children": [{"name": "inner"}]})");
  f.scene().create("live");
  ASSERT_NE(f.engine->content().getTemplate("Box"), nullptr);
  std::vector<GameObject*> all;
  f.engine->content().collectTemplateObjects(all);
  for (auto& o : f.scene().objects()) all.push_back(o.get());
  // Box and its child inner come from the template store and live from the scene, which makes 3.
  // Box being inactive doesn't leave it out.
  EXPECT_EQ(all.size(), 3u);
}

TEST(Objects, TheKindIndexFollowsSpawnsAndRemovals) {
  CoreFixture f("kinds");
  auto count = [&] {
    int n = 0;
    f.scene().forEachOfKind<Counter>([&](Counter&) { ++n; });
    return n;
  };
  GameObject& a = f.scene().create("a");
  a.addComponent<Counter>();
  GameObject& b = f.scene().create("b", &a);
  b.addComponent<Counter>();
  b.addComponent<Probe>();
  EXPECT_EQ(count(), 2);
  // b is a child of a, so the copy brings two more Counters and one more Probe.
  f.scene().spawn(a);
  EXPECT_EQ(count(), 4) << "a copy's components are indexed too";
  f.scene().destroy(b);
  // destroy takes a whole object or a single component. b loses its Counter and Probe together,
  // while a stays in the scene without its Counter.
  f.scene().destroy(*a.getComponent<Counter>());
  EXPECT_EQ(count(), 4) << "removal happens at the end of the frame";
  f.frame();
  // Both Counters that remain belong to the copy.
  EXPECT_EQ(count(), 2);
  int probes = 0;
  f.scene().forEachOfKind<Probe>([&](Probe&) { ++probes; });
  EXPECT_EQ(probes, 1) << "only the copy's probe is left";
}

// Undo and redo put copies of running components (joints) straight onto live objects. Such a copy
// is a component of its own: it starts and updates, and removing it leaves its source running.
TEST(Objects, ACopyOfARunningComponentAttachedElsewhereRunsOnItsOwn) {
  CoreFixture f("attached-copy");
  GameObject& a = f.scene().create("a");
  auto& source = a.addComponent<Probe>();
  source.label = "source";
  a.addComponent<Counter>();  // a neighbour in the hook lists, which keeps updating throughout
  f.frame();
  journal().clear();
  GameObject& b = f.scene().create("b");
  auto& copy = static_cast<Probe&>(b.attach(source.clone()));
  copy.label = "copy";
  EXPECT_FALSE(copy.started());
  auto calls = [] {  // fixed steps come as the frame time falls, so they are left out
    std::vector<std::string> out;
    for (const std::string& j : journal())
      if (!j.ends_with(":fixed")) out.push_back(j);
    return out;
  };
  f.frame();
  EXPECT_EQ(calls(),
            (std::vector<std::string>{"copy:start", "source:update", "copy:update", "source:late", "copy:late"}));
  int probes = 0;
  f.scene().forEachOfKind<Probe>([&](Probe&) { ++probes; });
  EXPECT_EQ(probes, 2);

  f.scene().destroy(copy);
  f.frame();
  journal().clear();
  f.frame();
  EXPECT_EQ(calls(), (std::vector<std::string>{"source:update", "source:late"}));
  EXPECT_EQ(a.getComponent<Counter>()->updates, 4);
}

/// Runs a callback from its onDestroy hook, as a burning body lighting its flames might.
class OnDestroy : public ComponentOf<OnDestroy> {
 public:
  std::function<void(OnDestroy&)> call;
  void onDestroy() override {
    if (call) call(*this);
  }
};

// An object put under a doomed one, after the request or by a hook while the removal runs, goes
// with it and has its hooks run; left behind, its parent would be freed memory.
TEST(Objects, ObjectsPutUnderADoomedParentGoWithIt) {
  CoreFixture f("late-children");
  ComponentRegistry::global().add<OnDestroy>("OnDestroy");
  using Join = std::function<void(Scene&, GameObject & doomed, const GameObject& source)>;
  struct Case {
    const char* name;
    bool byHook;       // joins while the removal runs, not before
    int flamesHooked;  // onDestroy calls of the flames copy
    Join join;
  };
  const Case cases[] = {
      {"created after the request", false, 0, [](Scene& s, GameObject& d, const GameObject&) { s.create("late", &d); }},
      {"spawned after the request", false, 1, [](Scene& s, GameObject& d, const GameObject& src) { s.spawn(src, d); }},
      {"moved under it after the request", false, 0,
       [](Scene& s, GameObject& d, const GameObject&) { s.create("late").transform().setParent(&d, false); }},
      {"spawned by its onDestroy hook", true, 1,
       [](Scene& s, GameObject& d, const GameObject& src) {
         d.addComponent<OnDestroy>().call = [&s, &src](OnDestroy& c) { s.spawn(src, c.gameObject()); };
       }},
  };
  GameObject& source = f.scene().create("flames");
  source.addComponent<Probe>().label = "flames";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& doomed = f.scene().create("doomed");
    if (!c.byHook) f.scene().destroy(doomed);
    c.join(f.scene(), doomed, source);
    if (c.byHook) f.scene().destroy(doomed);
    journal().clear();
    f.frame();
    EXPECT_EQ(f.scene().objects().size(), 1u) << "only the source is left";
    EXPECT_EQ(std::count(journal().begin(), journal().end(), "flames:destroy"), c.flamesHooked);
  }
}

TEST(Objects, BindingsCallPublicOperations) {
  CoreFixture f("bind");
  Probe& p = f.scene().create("o").addComponent<Probe>();
  Binding b{Ref<Component>(&p), "setSpeed", 2.5f};
  EXPECT_TRUE(b.invoke());
  EXPECT_EQ(p.speed, 2.5f);
  // An unknown operation name is reported by a false result, not by an exception.
  Binding missing{Ref<Component>(&p), "nope", {}};
  EXPECT_FALSE(missing.invoke());
}

}  // namespace
}  // namespace pz::test
