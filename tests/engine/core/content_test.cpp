// Content files: the loader's field table, references and the single clear error per bad file.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/assets.h"
#include "probe.h"

namespace pz::test {
namespace {

// Writes a scene file into the fixture's data folder, builds it through the content store and
// inspects the live objects, the pattern the later tests share. Object a refers to b/c, which the
// file lists after it and under an inactive parent, so references must be resolved once the
// objects exist and must reach inactive branches too.
TEST(Content, ASceneLoadsWithFieldsAndReferences) {
  CoreFixture f("scene");
  f.write("scenes/Worlds/T.json", R"({"objects": [
    {"name": "a", "tag": "undestructable", "layer": 3,
     "transform": {"position": [1, 2], "rotation": 90, "scale": [2, 2]},
     "components": [{"kind": "Probe", "label": "A", "speed": 1.5, "target": {"object": "b/c"}}]},
    {"name": "b", "active": false, "children": [{"name": "c"}]}
  ]})");
  ASSERT_TRUE(f.engine->content().buildScene("Worlds/T", f.scene()));
  GameObject* a = f.scene().find("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tag(), "undestructable");
  EXPECT_EQ(a->layer(), 3);
  // The angle is allowed a small error, while the speed below is compared exactly because a float
  // holds 1.5 without rounding.
  EXPECT_NEAR(a->transform().rotation().zDegrees(), 90, 1e-3f);
  Probe* p = a->getComponent<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->label, "A");
  EXPECT_EQ(p->speed, 1.5f);
  ASSERT_TRUE(p->target);
  EXPECT_EQ(p->target->name(), "c");
}

/// Objects nested depth deep, each the only child of the one above.
std::string nested(int depth) {
  // Depth 1 gives {"objects": [{"name": "n", "children": []}]}. Every opening is closed, so the
  // text is valid JSON at any depth and a refusal can only be about the nesting.
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

/// Building the scene fails with exactly one content error line, which names where, and leaves
/// nothing half-built in the scene. Returns that line.
std::string expectOneErrorAt(CoreFixture& f, const std::string& scene, const std::string& where) {
  // Lines from engine start or an earlier build would otherwise be counted as this build's errors.
  f.engine->log().clearRecent();
  // The checks here are EXPECT and not ASSERT, because ASSERT returns without a value and this
  // function returns a string.
  EXPECT_FALSE(f.engine->content().buildScene(scene, f.scene())) << where;
  // This holds only if the scene was empty before the call, so callers pass a fixture that has
  // built nothing yet.
  EXPECT_TRUE(f.scene().objects().empty()) << "nothing half-built is left";
  int errors = 0;
  std::string line;
  // Searching backwards from position 0 matches only at the start of a line, so a message that
  // quotes the prefix further in is not counted.
  for (auto& l : f.engine->log().recent())
    if (l.rfind("[error] content: ", 0) == 0) ++errors, line = l;
  EXPECT_EQ(errors, 1) << where;
  // With a wrong count, the whole recent log is added to the failure, since the single kept line
  // would not show which errors were extra or missing.
  if (errors != 1)
    for (auto& l : f.engine->log().recent()) ADD_FAILURE() << l;
  EXPECT_NE(line.find(where), std::string::npos) << line;
  return line;
}

TEST(Content, EachBadFileGivesOneErrorNamingFileAndPath) {
  struct Case {
    std::string text;
    // Text the error line must contain, usually the path of the offending value inside the JSON,
    // with array positions counted from zero. It may stop before the end of the message.
    std::string where;
  };
  // An unknown field is reported at the field itself and a failed reference at the field holding
  // it. For the missing template "Ghost", the reason is folded into the referring line in
  // parentheses, so there is still one error. The unfinished JSON has no path to give. The last
  // case is valid JSON nested 20000 deep, which has to meet a limit because unbounded recursion
  // could exhaust the stack.
  const Case cases[] = {
      {R"({"objects": [{"name": "a", "components": [{"kind": "Nope"}]}]})", "/objects/0/components/0/kind"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "sped": 1}]}]})", "/objects/0/components/0/sped"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "speed": "fast"}]}]})",
       "/objects/0/components/0/speed"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "target": {"object": "ghost"}}]}]})",
       "/objects/0/components/0/target"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "target": {"template": "Ghost"}}]}]})",
       "/objects/0/components/0/target: template \"Ghost\" could not be loaded ("},
      {R"({"objects": [{"name": "a", "layer": 40}]})", "/objects/0/layer"},
      {R"({"objects": [{"name": "a", "transform": {"position": [1]}}]})", "/objects/0/transform/position"},
      {R"({"objects": [{"name": "a", "colour": 1}]})", "/objects/0/colour"},
      {R"({"objects": [)", "not valid JSON"},
      {R"({"objects": [{"name": null}]})", "/objects/0/name"},
      {R"({"objects": [{"name": "a", "children": [{"name": 3}]}]})", "/objects/0/children/0/name"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "target": {"template": "/tmp/Bullet"}}]}]})",
       "/objects/0/components/0/target: \"/tmp/Bullet\" is not a plain name"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "target": {"template": "sub/Bullet"}}]}]})",
       "/objects/0/components/0/target: \"sub/Bullet\" is not a plain name"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "target": {"template": ".."}}]}]})",
       "/objects/0/components/0/target: \"..\" is not a plain name"},
      {nested(20000), "children nested more than"},
  };
  for (const Case& c : cases) {
    // A new engine and folder for each case keep the scene empty and leave no content from the
    // case before.
    CoreFixture f("bad");
    f.write("scenes/Bad.json", c.text);
    // These cases give only the path within the file, so the file name is checked separately on
    // the returned line.
    EXPECT_NE(expectOneErrorAt(f, "Bad", c.where).find("Bad.json"), std::string::npos) << c.where;
  }
}

/// A placeable piece: a panel whose button refers to its label inside the piece.
void writePanel(CoreFixture& f) {
  // References start at the template's own root name, as in Panel/button, and must still resolve
  // when a placement renames that root. The tests rely on details here: speed 1, scale 2, the
  // order label, button, icon, and an icon without components.
  f.write("templates/Panel.json", R"({"name": "Panel", "transform": {"position": [1, 1], "scale": [2, 2]},
    "components": [{"kind": "Probe", "label": "panel", "speed": 1, "target": {"object": "Panel/button"}}],
    "children": [
      {"name": "label", "components": [{"kind": "Probe", "label": "label"}]},
      {"name": "button", "components": [{"kind": "Probe", "label": "button", "target": {"object": "Panel/label"}}]},
      {"name": "icon"}
    ]})");
}

TEST(Content, APlacedTemplateTakesItsOverrides) {
  CoreFixture f("place");
  writePanel(f);
  // The placement overrides at three levels: "fields" changes components on its root by kind, "at"
  // reaches objects by a path that leaves out the root's name, and "children" replaces a child of
  // the same name or adds a new one. The scene's own references use the new name, as in
  // Canvas/ToolBar/button. The second placement has no overrides and serves as a control.
  f.write("scenes/T.json", R"({"objects": [
    {"name": "Canvas", "children": [
      {"template": "Panel", "name": "ToolBar", "tag": "ui", "layer": 5, "transform": {"position": [3, 4]},
       "fields": {"Probe": {"speed": 7, "enabled": false}},
       "at": {"button": {"fields": {"Probe": {"label": "delete"}}, "active": false}},
       "children": [
         {"name": "label", "components": [{"kind": "Probe", "label": "new label", "target": {"object": "Other"}}]},
         {"name": "extra"}
       ]},
      {"template": "Panel"}
    ]},
    {"name": "Other", "components": [{"kind": "Probe", "label": "other", "target": {"object": "Canvas/ToolBar/button"}}]}
  ]})");
  // The streamed log line is evaluated only when the assertion fails, so a successful build does
  // not need a line in the log.
  ASSERT_TRUE(f.engine->content().buildScene("T", f.scene())) << f.engine->log().recent().back();
  GameObject* bar = f.scene().find("Canvas")->transform().find("ToolBar");
  ASSERT_NE(bar, nullptr) << "the placement's name replaces the template's";
  EXPECT_EQ(bar->tag(), "ui");
  EXPECT_EQ(bar->layer(), 5);
  // A position given as two numbers gets z 0, while the two-number scale below gets z 1, so a flat
  // object is not squashed to nothing in depth.
  EXPECT_EQ(bar->transform().localPosition(), (Vec3{3, 4, 0}));
  EXPECT_EQ(bar->transform().localScale(), (Vec3{2, 2, 1})) << "transform values not overridden are the template's";
  Probe* root = bar->getComponent<Probe>();
  EXPECT_EQ(root->speed, 7);
  EXPECT_EQ(root->label, "panel") << "fields not overridden are the template's";
  EXPECT_FALSE(root->enabled());
  // Searched from the parent's transform because the override made the button inactive, and a
  // lookup by name through the scene passes over inactive objects.
  GameObject* button = bar->transform().find("button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(root->target.get(), button) << "a path inside the template resolves within its placed copy";
  EXPECT_EQ(button->getComponent<Probe>()->label, "delete");
  EXPECT_FALSE(button->activeSelf());
  std::vector<std::string> order;
  for (GameObject* c : bar->transform().children()) order.push_back(c->name());
  // The template's order is label, button, icon. The new label takes over the first place instead
  // of moving to the end, and only extra, which matches no child, is appended.
  EXPECT_EQ(order, (std::vector<std::string>{"label", "button", "icon", "extra"}))
      << "a replaced child keeps its place";
  GameObject* label = f.scene().find("Canvas/ToolBar/label");
  EXPECT_EQ(label->getComponent<Probe>()->label, "new label");
  EXPECT_EQ(label->getComponent<Probe>()->target.get(), f.scene().find("Other")) << "scene JSON resolves in the scene";
  EXPECT_EQ(button->getComponent<Probe>()->target.get(), label) << "the template's reference finds the replacement";
  EXPECT_EQ(f.scene().find("Other")->getComponent<Probe>()->target.get(), button) << "the scene reaches into the copy";
  GameObject* second = f.scene().find("Canvas/Panel");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getComponent<Probe>()->target.get(), f.scene().find("Canvas/Panel/button"))
      << "each copy resolves to its own objects";
  // The first placement set its speed to 7. Finding 1 here shows that overrides change the placed
  // copy and not the template that both placements share.
  EXPECT_EQ(second->getComponent<Probe>()->speed, 1);
}

TEST(Content, TemplatesPlaceTemplates) {
  CoreFixture f("nested");
  writePanel(f);
  // This first version of Window is refused: "at" may change what an object has, but may not hand
  // it a new component list.
  f.write("templates/Window.json", R"({"name": "Window", "children": [
    {"template": "Panel", "at": {"icon": {"components": []}}}]})");
  // Placing itself would expand without end, unlike merely referring to itself, which a later test
  // allows.
  f.write("templates/Loop.json", R"({"name": "Loop", "children": [{"template": "Loop"}]})");
  f.write("scenes/T.json", R"({"objects": [{"template": "Window"}]})");
  EXPECT_FALSE(f.engine->content().buildScene("T", f.scene())) << "an override may not add components wholesale";
  EXPECT_TRUE(f.engine->log().contains("Window.json: /children/0/at/icon/components: unknown override"));
  // The same name is written again with valid content, so the next build must read the file anew
  // and not hold on to the failed load. The override's target names Window, the root of the file
  // it is written in, while Panel's own references keep resolving inside Panel.
  f.write("templates/Window.json", R"({"name": "Window", "children": [
    {"template": "Panel", "fields": {"Probe": {"target": {"object": "Window"}}}}]})");
  ASSERT_TRUE(f.engine->content().buildScene("T", f.scene()));
  GameObject* panel = f.scene().find("Window/Panel");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->getComponent<Probe>()->target.get(), f.scene().find("Window"));
  EXPECT_EQ(f.scene().find("Window/Panel/button")->getComponent<Probe>()->target.get(),
            f.scene().find("Window/Panel/label"));
  EXPECT_NE(f.engine->content().getTemplate("Window"), nullptr) << "a template that places one loads on its own";
  f.write("scenes/L.json", R"({"objects": [{"template": "Loop"}]})");
  // The scene already holds the objects of the earlier build, so only the result and the log are
  // checked, without the helper that expects an empty scene.
  EXPECT_FALSE(f.engine->content().buildScene("L", f.scene()));
  EXPECT_TRUE(f.engine->log().contains("Loop.json: /children/0/template: template \"Loop\" places itself"));
}

TEST(Content, EachBadPlacementGivesOneErrorNamingFileAndPath) {
  struct Case {
    std::string text;
    std::string where;
  };
  // The path follows the placement's own structure, through "fields" or "at", down to the wrong
  // key. The last case differs: the mistake is inside the template, so the error names Broken.json
  // and a path in that file, not the scene that placed it.
  const Case cases[] = {
      {R"({"objects": [{"template": "Nope"}]})", "Bad.json: /objects/0/template: no template \"Nope\""},
      {R"({"objects": [{"template": "../Panel"}]})", "Bad.json: /objects/0/template: \"../Panel\" is not a plain name"},
      {R"({"objects": [{"template": 3}]})", "Bad.json: /objects/0/template: expected a template name"},
      {R"({"objects": [{"template": "Panel", "colour": 1}]})", "Bad.json: /objects/0/colour: unknown placement field"},
      {R"({"objects": [{"template": "Panel", "fields": {"Probe": {"sped": 1}}}]})",
       "Bad.json: /objects/0/fields/Probe/sped: unknown field"},
      {R"({"objects": [{"template": "Panel", "fields": {"Probe": {"speed": "fast"}}}]})",
       "Bad.json: /objects/0/fields/Probe/speed: expected a number"},
      {R"({"objects": [{"template": "Panel", "fields": {"Counter": {}}}]})",
       "Bad.json: /objects/0/fields/Counter: no component Counter on Panel"},
      {R"({"objects": [{"template": "Panel", "fields": {"Probe": {"target": {"object": "Panel/ghost"}}}}]})",
       "Bad.json: /objects/0/fields/Probe/target: no object \"Panel/ghost\""},
      {R"({"objects": [{"template": "Panel", "at": {"ghost": {"active": false}}}]})",
       "Bad.json: /objects/0/at/ghost: no object \"ghost\" in the placed template"},
      {R"({"objects": [{"template": "Panel", "at": {"button": {"fields": {"Probe": {"spede": 1}}}}}]})",
       "Bad.json: /objects/0/at/button/fields/Probe/spede: unknown field"},
      {R"({"objects": [{"template": "Panel", "transform": {"position": [1]}}]})",
       "Bad.json: /objects/0/transform/position"},
      {R"({"objects": [{"template": "Panel", "children": [{"name": "extra", "components": [{"kind": "Nope"}]}]}]})",
       "Bad.json: /objects/0/children/0/components/0/kind"},
      {R"({"objects": [{"template": "Broken"}]})", "Broken.json: /components/0/speed: expected a number"},
  };
  for (const Case& c : cases) {
    CoreFixture f("badplace");
    writePanel(f);
    // Written for every case though only the last one places it, so a faulty template that nothing
    // uses must not add an error of its own.
    f.write("templates/Broken.json", R"({"name": "Broken", "components": [{"kind": "Probe", "speed": "x"}]})");
    f.write("scenes/Bad.json", c.text);
    expectOneErrorAt(f, "Bad", c.where);
  }
}

/// A scene to vary: a camera, a canvas whose button refers to its label, and a world object
/// that refers into the canvas.
void writeBaseScene(CoreFixture& f) {
  // The references run both within the canvas and from World to Camera, so replacing either target
  // shows whether they are resolved after the variant is applied. The bare Panel object is there
  // to be replaced by a placement of the template of that name.
  f.write("scenes/Worlds/Base.json", R"({"objects": [
    {"name": "Camera", "components": [{"kind": "Probe", "label": "camera"}]},
    {"name": "Canvas", "children": [
      {"name": "label", "components": [{"kind": "Probe", "label": "words"}]},
      {"name": "button", "components": [{"kind": "Probe", "label": "button", "target": {"object": "Canvas/label"}}]}]},
    {"name": "World", "components": [{"kind": "Probe", "label": "world", "target": {"object": "Camera"}}]},
    {"name": "Panel"}
  ]})");
}

TEST(Content, AVariantIsItsBaseSceneWithItsDifferences) {
  CoreFixture f("variant");
  writeBaseScene(f);
  writePanel(f);
  // Entries in "objects" replace a top-level object of the same name or are added, and "at"
  // changes objects the base already has, by their path from the top of the scene. The placement
  // carries no name, so it matches the base's Panel through the name its template gives it.
  f.write("scenes/Worlds/Variant.json", R"({"base": "Worlds/Base",
    "objects": [
      {"name": "Camera", "components": [{"kind": "Probe", "label": "touch camera"}]},
      {"name": "Extra", "components": [{"kind": "Probe", "label": "extra", "target": {"object": "Canvas/button"}}]},
      {"template": "Panel"}],
    "at": {
      "Canvas/label": {"fields": {"Probe": {"label": "tap words"}}},
      "Canvas": {"children": [{"name": "toggle"}]},
      "World": {"transform": {"position": [0, 3]}, "active": false}}})");
  // Only this scene is built, so every check below also shows that the differences pass through
  // two levels. Its override targets the toggle, which exists only once Variant has been applied
  // to Base.
  f.write("scenes/Worlds/Deeper.json", R"({"base": "Worlds/Variant", "at": {"Canvas/toggle": {"tag": "t"}}})");
  ASSERT_TRUE(f.engine->content().buildScene("Worlds/Deeper", f.scene())) << f.engine->log().recent().back();
  std::vector<std::string> roots;
  for (GameObject* r : f.scene().roots()) roots.push_back(r->name());
  // The variant lists Camera, Extra, Panel, but the base's order Camera, Canvas, World, Panel
  // wins, and only Extra is new.
  EXPECT_EQ(roots, (std::vector<std::string>{"Camera", "Canvas", "World", "Panel", "Extra"}))
      << "a replaced top-level object keeps its place; new ones come last";
  EXPECT_NE(f.scene().find("Panel/button"), nullptr) << "a placement replaces by the name it ends with";
  EXPECT_EQ(f.scene().find("Camera")->getComponent<Probe>()->label, "touch camera");
  GameObject* label = f.scene().find("Canvas")->transform().find("label");
  EXPECT_EQ(label->getComponent<Probe>()->label, "tap words");
  EXPECT_EQ(f.scene().find("Canvas")->transform().find("button")->getComponent<Probe>()->target.get(), label);
  EXPECT_EQ(f.scene().find("Extra")->getComponent<Probe>()->target.get(), f.scene().find("Canvas/button"));
  GameObject* world = nullptr;  // inactive, so not found by name
  for (auto& o : f.scene().objects())
    if (o->name() == "World") world = o.get();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->getComponent<Probe>()->target.get(), f.scene().find("Camera"))
      << "the base's references find the variant's replacement";
  EXPECT_FALSE(world->activeSelf());
  EXPECT_EQ(world->transform().localPosition(), (Vec3{0, 3, 0}));
  EXPECT_EQ(f.scene().find("Canvas/toggle")->tag(), "t") << "a variant of a variant overrides what that one added";
  int cameras = 0;
  // Each match adds 1. Counting over all objects also finds a leftover that is inactive or nested,
  // where a search by name would stop at one result.
  for (auto& o : f.scene().objects()) cameras += o->name() == "Camera";
  EXPECT_EQ(cameras, 1) << "the replaced object is gone, not hidden";
}

TEST(Content, EachBadVariantGivesOneErrorNamingFileAndPath) {
  struct Case {
    std::string text;
    std::string where;
  };
  // A fault in a base is reported against the base's own file: Bad.json names Worlds/Loop, and the
  // error points at Loop.json, where the chain closes on itself. An "at" without a "base" is
  // refused as well, since it would have nothing to override.
  const Case cases[] = {
      {R"({"base": "Worlds/Nope"})", "Bad.json: /base: no scene \"Worlds/Nope\""},
      {R"({"base": "../Base"})", "Bad.json: /base: \"../Base\" is not a scene path"},
      {R"({"base": 2})", "Bad.json: /base: expected a scene path"},
      {R"({"base": "Worlds/Loop"})", "Loop.json: /base: scene \"Worlds/Loop\" is its own base"},
      {R"({"base": "Worlds/Broken"})", "Broken.json: /objects/0/components/0/speed: expected a number"},
      {R"({"at": {"Camera": {"active": false}}})", "Bad.json: /at: \"at\" overrides a base scene's objects"},
      {R"({"base": "Worlds/Base", "at": {"Canvas/ghost": {"active": false}}})",
       "Bad.json: /at/Canvas/ghost: no object \"Canvas/ghost\" in the scene or its base"},
      {R"({"base": "Worlds/Base", "at": {"Canvas/label": {"fields": {"Probe": {"lable": "x"}}}}})",
       "Bad.json: /at/Canvas/label/fields/Probe/lable: unknown field"},
      {R"({"base": "Worlds/Base", "at": {"Camera": {"components": []}}})",
       "Bad.json: /at/Camera/components: unknown override"},
      {R"({"base": "Worlds/Base", "at": []})", "Bad.json: /at: expected {\"path/in/scene\": {overrides}}"},
      {R"({"base": "Worlds/Base", "objects": [{"name": "Camera", "components": [{"kind": "Nope"}]}]})",
       "Bad.json: /objects/0/components/0/kind"},
      {R"({"base": "Worlds/Base", "variants": {}})", "Bad.json: /variants: unknown scene field"},
  };
  for (const Case& c : cases) {
    CoreFixture f("badvariant");
    writeBaseScene(f);
    // Both faulty bases exist in every case, so a case that does not name them must still give
    // exactly its own single error.
    f.write("scenes/Worlds/Loop.json", R"({"base": "Worlds/Loop"})");
    f.write("scenes/Worlds/Broken.json",
            R"({"objects": [{"name": "b", "components": [{"kind": "Probe", "speed": "x"}]}]})");
    f.write("scenes/Worlds/Bad.json", c.text);
    expectOneErrorAt(f, "Worlds/Bad", c.where);
  }
}

TEST(Content, MissingSceneIsAnErrorNotACrash) {
  CoreFixture f("missing");
  EXPECT_FALSE(f.engine->content().buildScene("Worlds/Nowhere", f.scene()));
  EXPECT_TRUE(f.engine->log().contains("Nowhere"));
  // None of these may reach the file system as a path. The file below exists, and "Worlds//T"
  // would open it on a POSIX system, so the refusal must come from checking the spelling and not
  // from a missing file.
  for (const char* path : {"../../etc/passwd", "/etc/passwd", "Worlds//T", "Worlds/../T", "Worlds\\T", ""}) {
    f.write("scenes/Worlds/T.json", R"({"objects": [{"name": "t"}]})");
    // Cleared for each path, so the message found below belongs to this attempt.
    f.engine->log().clearRecent();
    EXPECT_FALSE(f.engine->content().buildScene(path, f.scene())) << path;
    EXPECT_TRUE(f.engine->log().contains("[error] content: bad scene path")) << path;
  }
  // Template names are stricter than scene paths: no folder is allowed at all, so even "a/b" is
  // refused. Failure is a null pointer, which callers have to check.
  for (const char* name : {"../x", "/etc/passwd", "a/b", "a\\b", ".", ""}) {
    EXPECT_EQ(f.engine->content().getTemplate(name), nullptr) << name;
    EXPECT_TRUE(f.engine->log().contains("is not a plain name")) << name;
  }
  // The control for the loop above: the same file, asked for by its proper path, builds.
  EXPECT_TRUE(f.engine->content().buildScene("Worlds/T", f.scene())) << "a folder and a name is a scene path";
}

TEST(Content, TemplatesMayReferToThemselves) {
  CoreFixture f("self");
  // While Bullet is still loading, its component asks for Bullet. The loader has to answer with
  // the object it is already making, since starting another load would never end.
  f.write("templates/Bullet.json",
          R"({"name": "Bullet", "components": [{"kind": "Probe", "target": {"template": "Bullet"}}]})");
  GameObject* t = f.engine->content().getTemplate("Bullet");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getComponent<Probe>()->target.get(), t);
  // Spawning must redirect references that point into the copied tree. Copied as they are, the new
  // bullet's target would still be the template.
  GameObject& copy = f.scene().spawn(*t);
  EXPECT_EQ(copy.getComponent<Probe>()->target.get(), &copy) << "a self reference points at the copy, as within a tree";
}

TEST(Content, DescribeListsTheFieldTable) {
  CoreFixture f("describe");
  Probe& p = f.scene().create("o").addComponent<Probe>();
  // Changed from outside before describing, so the result must come from the live component and
  // not from a file.
  p.speed = 4;
  const auto j = ContentStore::describe(p);
  EXPECT_EQ(j["kind"], "Probe");
  // The JSON library compares numbers across types, so the stored float equals the integer 4. The
  // label was never set here and is still expected in the listing.
  EXPECT_EQ(j["speed"], 4);
  EXPECT_TRUE(j.contains("label"));
}

// Content colours and text markup read hex colours through one parser, so both accept and refuse
// the same strings.
TEST(Content, HexColours) {
  struct Case {
    const char* text;
    std::optional<Color> expected;
  };
  // Each pair of digits is a byte divided by 255, so 80 gives 128 / 255, and alpha is 1 when only
  // six digits are given. The refused strings lack the #, have five or seven digits, or hold a
  // character that is no hex digit. The plus sign matters because common number parsers accept a
  // leading sign.
  const Case cases[] = {
      {"#ff8000", Color{1, 128 / 255.0f, 0, 1}},
      {"#FF800040", Color{1, 128 / 255.0f, 0, 64 / 255.0f}},
      {"#000000", Color{0, 0, 0, 1}},
      {"ff8000", std::nullopt},
      {"#ff800", std::nullopt},
      {"#ff80001", std::nullopt},
      {"#gg8000", std::nullopt},
      {"#+f8000", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(Color::fromHex(c.text), c.expected) << c.text;
}

// A sprite whose pixels per unit make no size (zero, below zero, not a number) is drawn at the
// usual 32, not at a size of nothing or of infinity.
TEST(Content, SpritesWithAnUnusableScaleTakeThirtyTwoPixelsAUnit) {
  auto texture = std::make_shared<Texture>(64, 32);
  // The size is pixels divided by pixels per unit, so 64 by 32 at the usual 32 gives 2 by 1, and
  // at 16 below it gives 4 by 2. Not-a-number needs its own case because it compares false with
  // everything, so a test for zero or less alone would let it through.
  for (const float ppu : {0.0f, -4.0f, std::nanf("")}) EXPECT_EQ(Sprite(texture, ppu).size(), (Vec2{2, 1})) << ppu;
  EXPECT_EQ(Sprite(texture, 16).size(), (Vec2{4, 2}));
}

}  // namespace
}  // namespace pz::test
