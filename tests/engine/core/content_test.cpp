// Content files: the loader's field table, references and the single clear error per bad file.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>

#include "probe.h"

namespace pz::test {
namespace {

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
  std::string text = R"({"objects": [)";
  for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < depth; ++i) text += "]}";
  return text + "]}";
}

TEST(Content, EachBadFileGivesOneErrorNamingFileAndPath) {
  struct Case { std::string text; std::string where; };
  const Case cases[] = {
      {R"({"objects": [{"name": "a", "components": [{"kind": "Nope"}]}]})", "/objects/0/components/0/kind"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "sped": 1}]}]})", "/objects/0/components/0/sped"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "speed": "fast"}]}]})", "/objects/0/components/0/speed"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "target": {"object": "ghost"}}]}]})", "/objects/0/components/0/target"},
      {R"({"objects": [{"name": "a", "components": [{"kind": "Probe", "target": {"template": "Ghost"}}]}]})", "/objects/0/components/0/target"},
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
    CoreFixture f("bad");
    f.write("scenes/Bad.json", c.text);
    f.engine->log().clearRecent();
    EXPECT_FALSE(f.engine->content().buildScene("Bad", f.scene())) << c.where;
    EXPECT_TRUE(f.scene().objects().empty()) << "nothing half-built is left";
    int errors = 0;
    std::string line;
    for (auto& l : f.engine->log().recent())
      if (l.rfind("[error] content: ", 0) == 0 && l.find("Bad.json") != std::string::npos) ++errors, line = l;
    EXPECT_EQ(errors, 1) << c.where;
    EXPECT_NE(line.find(c.where), std::string::npos) << line;
  }
}

TEST(Content, MissingSceneIsAnErrorNotACrash) {
  CoreFixture f("missing");
  EXPECT_FALSE(f.engine->content().buildScene("Worlds/Nowhere", f.scene()));
  EXPECT_TRUE(f.engine->log().contains("Nowhere"));
  for (const char* path : {"../../etc/passwd", "/etc/passwd", "Worlds//T", "Worlds/../T", "Worlds\\T", ""}) {
    f.write("scenes/Worlds/T.json", R"({"objects": [{"name": "t"}]})");
    f.engine->log().clearRecent();
    EXPECT_FALSE(f.engine->content().buildScene(path, f.scene())) << path;
    EXPECT_TRUE(f.engine->log().contains("[error] content: bad scene path")) << path;
  }
  for (const char* name : {"../x", "/etc/passwd", "a/b", "a\\b", ".", ""}) {
    EXPECT_EQ(f.engine->content().getTemplate(name), nullptr) << name;
    EXPECT_TRUE(f.engine->log().contains("is not a plain name")) << name;
  }
  EXPECT_TRUE(f.engine->content().buildScene("Worlds/T", f.scene())) << "a folder and a name is a scene path";
}

TEST(Content, TemplatesMayReferToThemselves) {
  CoreFixture f("self");
  f.write("templates/Bullet.json", R"({"name": "Bullet", "components": [{"kind": "Probe", "target": {"template": "Bullet"}}]})");
  GameObject* t = f.engine->content().getTemplate("Bullet");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getComponent<Probe>()->target.get(), t);
  GameObject& copy = f.scene().spawn(*t);
  EXPECT_EQ(copy.getComponent<Probe>()->target.get(), &copy) << "a self reference points at the copy, as within a tree";
}

TEST(Content, DescribeListsTheFieldTable) {
  CoreFixture f("describe");
  Probe& p = f.scene().create("o").addComponent<Probe>();
  p.speed = 4;
  const auto j = ContentStore::describe(p);
  EXPECT_EQ(j["kind"], "Probe");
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

}  // namespace
}  // namespace pz::test
