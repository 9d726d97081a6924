// Reading a world file: every check first, then the one step that replaces the world.
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/physics/exact_world.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/pictures.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/CollarAttach.h"
#include "game/behaviours/ExplosionBlast.h"
#include "game/behaviours/Fire.h"
#include "game/common/joint_marks.h"
#include "game/power/ItemState.h"
#include "game/power/WorldDocument.h"
#include "game/power/world_parts.h"

namespace pz::game {

using nlohmann::json;

namespace {

/// A reason a document is refused, with where in it.
struct Refused {
  // Carries the sentence the player's log gets: read() catches it and hands it on as its error.
  std::string why;
};

// Ends the whole check at the first rule broken, by throwing. The conditions are written as &&
// chains, so a test of type or size has to stand before the one that reads the value.
void need(bool ok, const std::string& why) {
  if (!ok) throw Refused{why};
}

// True for an array of exactly n finite numbers. Callers pass p.value(key, json()) for a field
// that must be there: a missing one comes as null, which is no array, and so fails like a
// malformed one.
bool numbers(const json& j, std::size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  for (const json& e : j)
    if (!e.is_number() || !std::isfinite(e.get<double>())) return false;
  return true;
}

// Neither of these looks at the size, so numbers() with 3 or 2 must have passed first.
Vec3 vec3(const json& j) { return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; }
Vec2 vec2(const json& j) { return {j[0].get<float>(), j[1].get<float>()}; }

// Checks one part of an object. The path, position, rotation and scale must be there; the rest may
// be missing but must have the right form when present. applyPart() reads the fields without
// looking again, so a field added there needs its check here.
void checkPart(const json& p, const std::string& where, std::size_t pictures) {
  need(p.is_object(), where + " is not an object");
  // contains() comes first because operator[] with a missing key on a const json is undefined
  // behaviour, not an exception that read() could catch.
  need(p.contains("path") && p["path"].is_string(), where + " has no path");
  need(numbers(p.value("position", json()), 3), where + ": position needs three numbers");
  need(numbers(p.value("rotation", json()), 4), where + ": rotation needs four numbers");
  need(numbers(p.value("scale", json()), 3), where + ": scale needs three numbers");
  if (p.contains("velocity")) need(numbers(p["velocity"], 2), where + ": velocity needs two numbers");
  if (p.contains("exact")) need(numbers(p["exact"], 6), where + ": exact needs six numbers");
  if (p.contains("centre")) need(numbers(p["centre"], 2), where + ": centre needs two numbers");
  if (p.contains("body")) {
    const json& b = p["body"];
    // A body comes whole or not at all: applyPart() reads its six fields with no defaults.
    need(b.is_object(), where + ": body must be an object");
    for (const char* key : {"type", "constraints"})
      need(b.contains(key) && b[key].is_number_integer() && b[key].get<int>() >= 0 && b[key].get<int>() < 8,
           where + ": body " + key + " must be a small whole number");
    for (const char* key : {"mass", "gravityScale", "drag", "angularDrag"})
      need(b.contains(key) && b[key].is_number(), where + ": body " + key + " must be a number");
  }
  for (const char* key : {"angularVelocity", "fuseLeft", "burnLeft", "stillTime", "spikeUpLeft", "eraserLeft"})
    if (p.contains(key)) need(p[key].is_number(), where + ": " + key + " must be a number");
  for (const char* key : {"awake", "burnt", "active", "clockApplied"})
    if (p.contains(key)) need(p[key].is_boolean(), where + ": " + key + " must be true or false");
  if (p.contains("world")) need(p["world"].is_boolean(), where + ": world must be true or false");
  if (p.contains("blast")) {
    const json& b = p["blast"];
    need(b.is_object() && b.contains("age") && b["age"].is_number() && b.contains("pushedFor") &&
             b["pushedFor"].is_number() && b.contains("pushing") && b["pushing"].is_boolean(),
         where + ": blast needs its age, how long it pushed and whether it pushes");
  }
  if (p.contains("color")) need(numbers(p["color"], 4), where + ": color needs four numbers");
  // Null is a valid picture: it says that the part's renderer showed none, and applyPart() then
  // clears the sprite.
  if (p.contains("picture") && !p["picture"].is_null()) {
    const json& pic = p["picture"];
    const bool named = pic.is_object() && pic.contains("sprite") && pic["sprite"].is_string();
    // The number becomes an index into pictures_, so with two pictures in the file 0 and 1 pass
    // and 2 is refused.
    const bool embedded = pic.is_object() && pic.contains("embedded") && pic["embedded"].is_number_unsigned() &&
                          pic["embedded"].get<std::size_t>() < pictures;
    need(named || embedded, where + ": a picture is a sprite name or an embedded picture of the file");
  }
}

// Checks an end of a joint, which is either the path of a scene object or the number of an object
// in the file with the path of a part below it. A scene path is looked up whole by makeJoint(), so
// that form needs no "path" of its own.
void checkRef(const json& r, const std::string& where, std::size_t objects) {
  need(r.is_object(), where + " is not a reference");
  if (r.contains("scene")) {
    need(r["scene"].is_string(), where + ": scene must be a path");
    return;
  }
  // Bounded by the number of objects in the file, not of those spawned: apply() keeps an entry for
  // each, also when its template is unknown.
  need(r.contains("object") && r["object"].is_number_unsigned() && r["object"].get<std::size_t>() < objects,
       where + " names no object of the file");
  need(r.contains("path") && r["path"].is_string(), where + " has no path");
}

void checkJoint(const json& j, const std::string& where, std::size_t objects) {
  need(j.is_object(), where + " is not an object");
  // A kind that is there but is no string makes value() throw a json exception, which read() turns
  // into a refusal as well.
  const std::string kind = j.value("kind", "");
  need(kind == "fixed" || kind == "hinge", where + ": kind must be \"fixed\" or \"hinge\"");
  need(j.contains("owner"), where + " has no owner");
  checkRef(j["owner"], where + ".owner", objects);
  // Without "connected" the joint has no other body, which is allowed; with it, the reference must
  // hold.
  if (j.contains("connected")) checkRef(j["connected"], where + ".connected", objects);
  need(numbers(j.value("anchor", json()), 2) && numbers(j.value("connectedAnchor", json()), 2),
       where + ": anchors need two numbers each");
  if (j.contains("exact")) need(numbers(j["exact"], 9), where + ": exact needs nine numbers");
  if (j.contains("marked")) need(j["marked"].is_boolean(), where + ": marked must be true or false");
  for (const char* key : {"breakForce", "breakTorque", "frequency", "dampingRatio", "referenceAngle"})
    if (j.contains(key)) need(j[key].is_number(), where + ": " + key + " must be a number");
  // Needed even with useLimits and useMotor off, since makeJoint() reads both pairs for any hinge.
  if (kind == "hinge") {
    need(numbers(j.value("limits", json()), 2) && numbers(j.value("motor", json()), 2),
         where + ": a hinge needs limits and motor");
  }
}

// Looks at the entries from "from" up to but not including "to", and does not test the length:
// numbers() or a size test has to come first.
bool wholes(const json& j, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (!j[i].is_number_integer()) return false;
  return true;
}

// Checks where a body or shape of the physics state sits. Unlike checkRef() it asks for a path
// with a scene name too, because exactWorld() finds the root by that name and then the part with
// findPart(); an empty path means the root itself.
void checkPlace(const json& r, const std::string& where, std::size_t objects) {
  need(r.is_object(), where + " is not a reference");
  if (r.contains("scene")) need(r["scene"].is_string(), where + ": scene must be a name");
  else
    need(r.contains("object") && r["object"].is_number_unsigned() && r["object"].get<std::size_t>() < objects,
         where + " names no object of the file");
  need(r.contains("path") && r["path"].is_string(), where + " has no path");
}

/// The physics state between steps: only its shape here; whether it fits the world loaded is
/// for physics to say once the world stands.
void checkPhysics(const json& ph, std::size_t objects) {
  need(ph.is_object(), "physics is not an object");
  for (const char* list : {"bodies", "nodes", "moves", "contacts", "contactExtras"})
    need(ph.contains(list) && ph[list].is_array(), std::string("physics has no ") + list + " list");
  // In the order exactWorld() reads them: root, node count, free list, insertions and proxy count.
  need(ph.contains("tree") && numbers(ph["tree"], 5) && wholes(ph["tree"], 0, 5),
       "physics.tree needs five whole numbers");
  need(ph.contains("flags") && ph["flags"].is_array() && ph["flags"].size() == 2 && ph["flags"][0].is_boolean() &&
           ph["flags"][1].is_boolean(),
       "physics.flags needs two truths");
  need(ph.contains("steps") && ph["steps"].is_number_integer(), "physics.steps must be a whole number");
  for (std::size_t i = 0; i < ph["bodies"].size(); ++i) {
    const json& b = ph["bodies"][i];
    const std::string where = "physics.bodies[" + std::to_string(i) + "]";
    need(b.is_object() && b.contains("shapes") && b["shapes"].is_array(), where + " has no shapes");
    // An anchor body belongs to no object, so it may lack a ref. Its shapes then have to name
    // their own, as checked below.
    if (!b.value("anchor", false)) {
      need(b.contains("ref"), where + " names no object");
      checkPlace(b["ref"], where + ".ref", objects);
    }
    if (b.contains("collider")) need(b["collider"].is_number_integer(), where + ": collider must be a whole number");
    if (b.contains("asleep")) need(b["asleep"].is_boolean(), where + ": asleep must be true or false");
    // One row holds the transform's numbers and then the sweep's; exactWorld() splits it by the
    // sizes of its two arrays.
    if (b.contains("pose")) need(numbers(b["pose"], 11), where + ": pose needs eleven numbers");
    if (b.contains("stillTime")) need(b["stillTime"].is_number(), where + ": stillTime must be a number");
    // The rest time, the rest position's two numbers and the rest angle may be fractions; the
    // fifth is read as a whole count, hence the extra test.
    if (b.contains("clock"))
      need(numbers(b["clock"], 5) && b["clock"][4].is_number_integer(), where + ": clock needs five numbers");
    for (std::size_t k = 0; k < b["shapes"].size(); ++k) {
      const json& sh = b["shapes"][k];
      const std::string at = where + ".shapes[" + std::to_string(k) + "]";
      need(sh.is_object(), at + " is not an object");
      // A shape without a ref sits on its body's object, so one of the two has to name it.
      if (sh.contains("ref")) checkPlace(sh["ref"], at + ".ref", objects);
      else need(b.contains("ref"), at + " names no object");
      need(sh.contains("collider") && sh["collider"].is_number_integer() && sh.contains("piece") &&
               sh["piece"].is_number_integer(),
           at + " needs a collider and a piece");
      need(sh.contains("proxies") && sh["proxies"].is_array(), at + " has no proxies");
      for (const json& p : sh["proxies"]) need(p.is_number_integer(), at + ": a proxy is a whole number");
    }
  }
  for (const json& n : ph["nodes"]) {
    // Free: height -1 and the next; a leaf: 0, its parent, moved and its box; a branch: its
    // height, parent and children.
    need(n.is_array() && !n.empty() && n[0].is_number_integer(), "physics.nodes: a node has no height");
    const int height = n[0].get<int>();
    // The height picks the form: [-1, 5] is a free node with 5 as the next, a leaf has three whole
    // numbers and four for its box, and a branch has four whole numbers. Any other negative
    // height, such as -2, is refused.
    const bool ok = height < 0    ? numbers(n, 2) && wholes(n, 0, 2) && height == -1
                    : height == 0 ? numbers(n, 7) && wholes(n, 0, 3)
                                  : numbers(n, 4) && wholes(n, 0, 4);
    need(ok, "physics.nodes: a node is damaged");
  }
  for (const json& m : ph["moves"]) need(m.is_number_integer(), "physics.moves must be whole numbers");
  for (const json& c : ph["contacts"]) {
    // Ten whole numbers; with points, the manifold's type, normal and point, and five per point.
    constexpr std::size_t kHead = 10, kManifold = 15, kPoint = 5;
    need(c.is_array() && c.size() >= kHead && wholes(c, 0, kHead), "physics.contacts: a contact is cut short");
    const int points = c[9].get<int>();
    // No points make a row of 10 numbers, one point 15 + 5 = 20, two points 25. A negative count
    // would give a meaningless size, but the range test stands first in the condition below and
    // stops there.
    const std::size_t size = points == 0 ? kHead : kManifold + kPoint * static_cast<std::size_t>(points);
    need(points >= 0 && points <= 2 && numbers(c, size) && (points == 0 || c[10].is_number_integer()),
         "physics.contacts: a contact is damaged");
    // The id is the last of a point's five numbers, at 19 for the first point and 24 for the
    // second. It is read as an unsigned key, so a negative one is refused.
    for (int k = 0; k < points; ++k)
      need(c[kManifold + kPoint * static_cast<std::size_t>(k) + 4].is_number_unsigned(),
           "physics.contacts: a point id is damaged");
  }
  // An extra names its contact by index. exactWorld() makes one contact per row, so a number below
  // the size of the list is sure to find its contact there.
  for (const json& e : ph["contactExtras"])
    need(numbers(e, 7) && wholes(e, 0, 2) && e[0].is_number_unsigned() &&
             e[0].get<std::size_t>() < ph["contacts"].size(),
         "physics.contactExtras: an entry is damaged");
}

// Checks the spawned objects and the scene's own, and gathers in skipped the templates this game
// does not have. Those do not refuse the file: the world loads without their objects, though their
// parts must still be well formed. The lists themselves must have been checked by check() already.
void checkObjects(Engine& engine, const json& doc, std::vector<std::string>& skipped) {
  const std::size_t pictures = doc["pictures"].size();
  for (std::size_t i = 0; i < doc["objects"].size(); ++i) {
    const json& o = doc["objects"][i];
    const std::string where = "objects[" + std::to_string(i) + "]";
    need(o.is_object() && o.contains("template") && o["template"].is_string(), where + " has no template name");
    need(o.contains("name") && o["name"].is_string(), where + " has no name");
    // At least one part is needed, because spawnObject() takes the place to spawn at from the
    // first.
    need(o.contains("parts") && o["parts"].is_array() && !o["parts"].empty(), where + " has no parts");
    for (std::size_t k = 0; k < o["parts"].size(); ++k)
      checkPart(o["parts"][k], where + ".parts[" + std::to_string(k) + "]", pictures);
    // One entry per object, so three objects of the same unknown template put its name here three
    // times.
    if (!templateExists(engine, o["template"].get<std::string>())) skipped.push_back(o["template"]);
  }
  for (std::size_t i = 0; i < doc["sceneObjects"].size(); ++i) {
    const json& o = doc["sceneObjects"][i];
    const std::string where = "sceneObjects[" + std::to_string(i) + "]";
    need(o.is_object() && o.contains("scene") && o["scene"].is_string(), where + " names no scene object");
    // May be empty, unlike above: nothing is spawned for a scene object, so no first part is read.
    need(o.contains("parts") && o["parts"].is_array(), where + " has no parts");
    for (std::size_t k = 0; k < o["parts"].size(); ++k)
      checkPart(o["parts"][k], where + ".parts[" + std::to_string(k) + "]", pictures);
  }
}

// Runs from the general to the particular. The format and version come first, so a file of another
// kind or from a newer game is refused for that reason and not for some field that looks odd; the
// lists come before checkObjects() and checkJoint(), which index them.
void check(Engine& engine, const json& doc, std::vector<std::string>& skipped) {
  need(doc.is_object() && doc.value("format", "") == "plimzot world", "not a world file");
  need(doc.contains("version") && doc["version"].is_number_integer(), "the file has no format version");
  const int version = doc["version"].get<int>();
  need(version <= WorldDocument::kVersion, "made by a newer version of the game (format " + std::to_string(version) +
                                               ", this one reads up to " + std::to_string(WorldDocument::kVersion) +
                                               ")");
  need(version >= 1, "format version " + std::to_string(version) + " does not exist");
  for (const char* list : {"objects", "sceneObjects", "joints", "pictures"})
    need(doc.contains(list) && doc[list].is_array(), std::string("the file has no ") + list + " list");
  // Zero is refused as well as a negative scale, so a world cannot come back at a standstill
  // through its time scale.
  need(doc.contains("timeScale") && doc["timeScale"].is_number() && doc["timeScale"].get<double>() > 0,
       "the time scale must be a number above 0");
  need(doc.contains("random") && doc["random"].is_string(), "the file has no random generator state");
  if (doc.contains("stepBacklog")) need(doc["stepBacklog"].is_number(), "the step backlog must be a number");
  if (doc.contains("stepRate")) need(doc["stepRate"].is_number(), "the step rate must be a number");
  checkObjects(engine, doc, skipped);
  for (std::size_t i = 0; i < doc["joints"].size(); ++i)
    checkJoint(doc["joints"][i], "joints[" + std::to_string(i) + "]", doc["objects"].size());
  // Format 2 kept the physics state otherwise; such a file loads without it.
  if (version >= 3 && doc.contains("physics")) checkPhysics(doc["physics"], doc["objects"].size());
}

}  // namespace

// Parses, checks and decodes all of the file without touching the running world. Pictures are
// decoded here and not in apply(), so that a damaged one refuses the file while the old world
// still stands. On failure error holds the reason and the half-filled document is dropped.
std::optional<WorldDocument> WorldDocument::read(Engine& engine, const std::string& text, std::string& error) {
  WorldDocument d;
  try {
    d.doc_ = json::parse(text);
    check(engine, d.doc_, d.skipped_);
    // Each round adds one sprite or throws, so pictures_ keeps the order of the file and
    // "embedded": 1 is its second picture.
    for (const json& pic : d.doc_["pictures"]) {
      need(pic.is_object() && pic.contains("png") && pic["png"].is_string(), "a picture has no PNG");
      const auto bytes = fromBase64(pic["png"].get<std::string>());
      need(bytes.has_value(), "a picture is not base64");
      auto texture = decodePicture(bytes->data(), bytes->size(), "a picture of the world file", engine.log());
      need(texture != nullptr, "a picture of the file is not a picture");
      // Both fields may be missing: the picture then has 32 pixels per unit and turns about its
      // middle.
      const float ppu = pic.value("pixelsPerUnit", 32.0f);
      need(ppu > 0 && std::isfinite(ppu), "a picture's pixels per unit must be above 0");
      const json pivot = pic.value("pivot", json::array({0.5, 0.5}));
      need(numbers(pivot, 2), "a picture's pivot needs two numbers");
      auto sprite = std::make_shared<Sprite>(texture, ppu, vec2(pivot));
      sprite->name = "imported";
      d.pictures_.push_back(std::move(sprite));
    }
    // The state is tried on a generator made for this line alone; the engine's own takes it in
    // apply(), when nothing can be refused any more.
    if (!Random().setState(d.doc_["random"].get<std::string>())) throw Refused{"the random generator state is damaged"};
  } catch (const json::exception& e) {
    // Covers text that does not parse and also a field of the wrong type met by value() or get()
    // during the checks.
    error = std::string("not a readable world file (") + e.what() + ")";
    return std::nullopt;
  } catch (const Refused& r) {
    error = r.why;
    return std::nullopt;
  }
  // Needs no test of its own: check() has seen that the scale is there, is a number and is above
  // 0.
  d.timeScale_ = d.doc_["timeScale"].get<float>();
  return d;
}

}  // namespace pz::game

// ---- replacing the world -----------------------------------------------------------------------

namespace pz::game {

namespace {

// Runs on the frame after apply() and sets the looks and the time scale again, over what the new
// objects' own starts made of them. The list is taken by value because a coroutine outlives its
// caller: a reference to apply()'s list would point at nothing after the first wait.
Routine afterStarts(std::vector<WorldDocument::LatePart> looks, float timeScale, Engine* engine, bool exact) {
  co_await nextFrame();
  // Physics put back which bodies slept before its first step; the step since may have woken some.
  const PhysicsWorld* physics = engine->get<PhysicsWorld>();
  // Two things are needed: the file had a physics state, and physics took it. If it did not fit,
  // the bodies are put to sleep one by one below.
  const bool slept = exact && physics && physics->exactPutBack();
  for (const WorldDocument::LatePart& l : looks) {
    // The part may have gone during the frame waited, which leaves the reference null.
    GameObject* obj = l.part.get();
    if (!obj) continue;
    if (auto* r = obj->getComponent<SpriteRenderer>()) {
      if (l.colour) r->color = *l.colour;
      // Set even when the picture is null, which clears a sprite that the file says was not there.
      if (l.hasPicture) r->sprite = l.picture;
    }
    if (l.sleeps && !slept)
      if (auto* body = obj->getComponent<Rigidbody2D>()) body->sleep();
  }
  // The file's scale stands, also where a file from before clocks noted that they had run made
  // them multiply it again on start.
  engine->clock().timeScale = timeScale;
}

}  // namespace

// Puts one saved part onto its object and adds an entry to late for afterStarts(). The order
// matters: the body is set up before the state that moves it, the exact state comes after the
// transform and the rounded velocity so that it has the last word, and a part that stands on its
// own is taken off its parent at the very end.
void WorldDocument::applyPart(GameObject& obj, const json& p, std::vector<LatePart>& late) const {
  Transform& t = obj.transform();
  const json& r = p["rotation"];
  const Quat rotation{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()};
  // A part that frees itself from its object on start was saved where it stood in the world.
  if (p.value("world", false)) t.setPositionAndRotation(vec3(p["position"]), rotation);
  else {
    t.setLocalPosition(vec3(p["position"]));
    t.setLocalRotation(rotation);
  }
  t.setLocalScale(vec3(p["scale"]));
  obj.setActive(p.value("active", true));
  if (p.contains("body")) {
    // A join gives a body to what had none: such a part comes back with one.
    auto* rb = obj.getComponent<Rigidbody2D>();
    // Starts from the body's present settings, so whatever the file does not hold stays as the
    // template has it.
    Rigidbody2D::Def def = rb ? rb->def() : Rigidbody2D::Def{};
    const json& b = p["body"];
    def.bodyType = static_cast<RigidbodyType2D>(b["type"].get<int>());
    def.mass = b["mass"].get<float>();
    def.gravityScale = b["gravityScale"].get<float>();
    def.drag = b["drag"].get<float>();
    def.angularDrag = b["angularDrag"].get<float>();
    def.constraints = static_cast<RigidbodyConstraints2D>(b["constraints"].get<int>());
    if (rb) rb->configure(def);
    else obj.addComponent<Rigidbody2D>(def);
  }
  ObjectState s;
  // The velocity is the mark of a saved body: without it the part gets no velocity and is not put
  // to sleep later.
  s.hasBody = p.contains("velocity");
  if (s.hasBody) s.velocity = vec2(p["velocity"]);
  s.angularVelocity = p.value("angularVelocity", 0.0f);
  s.awake = p.value("awake", true);
  // A timer the part does not have becomes -1 and not 0, so it can be told from one that has just
  // run down.
  s.fuseLeft = p.value("fuseLeft", -1.0f);
  s.burnLeft = p.value("burnLeft", -1.0f);
  s.clockApplied = p.value("clockApplied", false);
  s.spikeUpLeft = p.value("spikeUpLeft", -1.0f);
  s.eraserLeft = p.value("eraserLeft", -1.0f);
  s.applyTo(obj);
  if (auto* rb = obj.getComponent<Rigidbody2D>(); rb && p.contains("exact")) {
    // The pose and motion as physics held them, not as rounded through the transform.
    const json& e = p["exact"];
    // The file has its pairs at 0 and 1 and at 3 and 4, with single numbers at 2 and 5. The state
    // takes both pairs first, so the indexes here do not run in order.
    Rigidbody2D::ExactState exact{{e[0].get<float>(), e[1].get<float>()},
                                  {e[3].get<float>(), e[4].get<float>()},
                                  e[2].get<float>(),
                                  e[5].get<float>()};
    if (p.contains("centre")) exact.centre = vec2(p["centre"]);
    exact.stillTime = p.value("stillTime", 0.0f);
    rb->restoreExactState(exact);
    // Comes after the exact state, so that a body saved asleep ends up asleep with that pose and
    // motion in it.
    if (!s.awake) rb->sleep();
  }
  // Also sets false when the file says nothing, so a scene object that has burnt since does not
  // keep the mark.
  if (auto* fire = obj.getComponent<Fire>()) fire->burnt = p.value("burnt", false);
  if (auto* blast = obj.getComponent<ExplosionBlast>(); blast && p.contains("blast")) {
    const json& b = p["blast"];
    blast->resume(b["age"].get<float>(), b["pushedFor"].get<float>());
    if (auto* push = obj.getComponent<PointEffector2D>()) push->setEnabled(b["pushing"].get<bool>());
  }
  LatePart l{Ref<GameObject>(&obj)};
  // Noted for afterStarts(), which uses it when physics did not put its own state back.
  l.sleeps = s.hasBody && !s.awake;
  if (p.contains("color")) {
    const json& c = p["color"];
    l.colour = Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(), c[3].get<float>()};
  }
  if (p.contains("picture")) {
    // Set before the picture is looked up: a null picture, or a named one with no loader to fetch
    // it, leaves l.picture null and the renderer without a sprite.
    l.hasPicture = true;
    const json& pic = p["picture"];
    if (pic.is_object() && pic.contains("embedded")) l.picture = pictures_[pic["embedded"].get<std::size_t>()];
    else if (pic.is_object() && obj.scene()->engine().content().spriteLoader)
      l.picture = obj.scene()->engine().content().spriteLoader(pic["sprite"].get<std::string>());
  }
  // The looks go on now so that the first frame already shows them, and once more from late after
  // the starts.
  if (auto* renderer = obj.getComponent<SpriteRenderer>()) {
    if (l.colour) renderer->color = *l.colour;
    if (l.hasPicture) renderer->sprite = l.picture;
  }
  late.push_back(std::move(l));
  // It had freed itself already: it stands on its own now, as it did, and has nothing left to do.
  if (p.value("world", false))
    if (auto* freeing = obj.getComponent<attachToParent>()) {
      t.setParent(nullptr, true);
      obj.scene()->destroy(*freeing);
    }
}

// Spawns one object from its template and shapes it into what was saved: parts that had gone are
// removed, joints cleared, parts from other templates added, and then each part gets its state.
// Returns the parts by path, with the root under "", for the joints and physics to find; the map
// is empty when the template cannot be had.
WorldDocument::Parts WorldDocument::spawnObject(Engine& engine, const json& o, std::vector<LatePart>& late) const {
  Parts parts;
  GameObject* tpl = engine.content().getTemplate(o["template"].get<std::string>());
  if (!tpl) return parts;
  // Made unturned, as spawns are, and turned after: the shapes physics takes from the sprites
  // come out to the bit as they did for the saved object, not rounded through a turn. A blast,
  // with no body, was made turned where it went off, and its shape's own body with it.
  const json& r = o["parts"][0]["rotation"];
  // Asks the whole template, not just its root: a body on any child is enough for the object to be
  // spawned unturned.
  const bool bodyless = !tpl->getComponentInChildren<Rigidbody2D>();
  const Quat turn = bodyless ? Quat{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}
                             : tpl->transform().localRotation();
  // The first part in the file is taken for the root, which is where partPaths() puts it.
  GameObject& root = engine.scene().spawn(*tpl, vec3(o["parts"][0]["position"]), turn);
  root.setName(o["name"].get<std::string>());
  // Points into the document, which does not change while it is being applied.
  std::unordered_map<std::string, const json*> saved;
  for (const json& p : o["parts"]) saved[p["path"].get<std::string>()] = &p;
  // Parts of the template that were no longer there when saved (deleted) go again.
  for (const PartPath& part : partPaths(root))
    if (!saved.count(part.path)) engine.scene().destroy(*part.obj);
  // The paths are gathered anew, as the parts just removed are now left out of them.
  for (const PartPath& part : partPaths(root))
    for (Joint2D* j : part.obj->getComponents<Joint2D>()) engine.scene().destroy(*j);  // the file's joints replace them
  for (const json& p : o["parts"]) {
    const std::string path = p["path"].get<std::string>();
    if (p.contains("template")) {
      // A part with a template of its own was hung on later. For "body/arm/Knife" the parent is
      // "body/arm" and the new name "Knife"; with no slash the parent is the root. The parent must
      // already be there, so the file has to list it before the child.
      const std::size_t slash = path.rfind('/');
      GameObject* parent = findPart(root, slash == std::string::npos ? "" : path.substr(0, slash));
      GameObject* extra = templateExists(engine, p["template"]) ? engine.content().getTemplate(p["template"]) : nullptr;
      if (parent && extra)
        engine.scene().spawn(*extra, *parent).setName(path.substr(slash == std::string::npos ? 0 : slash + 1));
    }
    // Null when the extra's template is unknown; the part is then passed over and stays out of the
    // map.
    if (GameObject* part = findPart(root, path)) {
      // Noted before applyPart(), which may take the part off its parent, where findPart() would
      // no longer reach it.
      parts[path] = part;
      applyPart(*part, p, late);
    }
  }
  return parts;
}

// Makes one joint between parts that already stand in the world. Objects must have been spawned
// and their bodies set up first, since the other end's Rigidbody2D is looked up here and not
// added.
void WorldDocument::makeJoint(Engine& engine, const json& j, const std::vector<Parts>& made) const {
  auto resolve = [&](const json& r) -> GameObject* {
    if (r.contains("scene")) return engine.scene().find(r["scene"].get<std::string>());
    const Parts& parts = made[r["object"].get<std::size_t>()];
    // Looks in the map and not below the root, so a part that now stands on its own is still
    // found.
    const auto it = parts.find(r["path"].get<std::string>());
    return it == parts.end() ? nullptr : it->second.get();
  };
  GameObject* owner = resolve(j["owner"]);
  GameObject* other = j.contains("connected") ? resolve(j["connected"]) : nullptr;
  // An end that is named but not found drops the joint. No "connected" at all is another case: the
  // joint is made with no other body.
  if (!owner || (j.contains("connected") && !other)) return;  // an end was left out (unknown template)
  if (!owner->getComponent<Rigidbody2D>()) owner->addComponent<Rigidbody2D>();
  // The saved anchors are kept as they were, not worked out again from where the bodies stand.
  JointDef2D def{.connectedBody = other ? other->getComponent<Rigidbody2D>() : nullptr,
                 .anchor = vec2(j["anchor"]),
                 .autoConfigureConnectedAnchor = false,
                 .connectedAnchor = vec2(j["connectedAnchor"])};
  // A value missing from the file leaves the default of JointDef2D in place.
  if (j.contains("referenceAngle")) def.referenceAngle = j["referenceAngle"].get<float>();
  if (j.contains("breakForce")) def.breakForce = j["breakForce"].get<float>();
  if (j.contains("breakTorque")) def.breakTorque = j["breakTorque"].get<float>();
  Joint2D* joint;
  if (j["kind"] == "hinge") {
    joint = &owner->addComponent<HingeJoint2D>({.joint = def,
                                                .useLimits = j.value("useLimits", false),
                                                .limits = {j["limits"][0].get<float>(), j["limits"][1].get<float>()},
                                                .useMotor = j.value("useMotor", false),
                                                .motor = {j["motor"][0].get<float>(), j["motor"][1].get<float>()}});
  } else {
    joint = &owner->addComponent<FixedJoint2D>(
        {.joint = def, .frequency = j.value("frequency", 0.0f), .dampingRatio = j.value("dampingRatio", 0.0f)});
  }
  // Goes on after the joint is added: two pairs of numbers at 0 to 3, then the impulses from 4 on.
  if (j.contains("exact")) {
    const json& e = j["exact"];
    Joint2D::ExactState exact{vec2({e[0], e[1]}), vec2({e[2], e[3]})};
    for (std::size_t i = 0; i < exact.impulses.size(); ++i) exact.impulses[i] = e[4 + i].get<float>();
    joint->restoreExactState(exact);
  }
  if (j.value("marked", false)) markCopyOfJoint(engine, *joint);
}

// Turns the checked physics part of the file into the form PhysicsWorld takes. Entries are added
// one for one and in the order of the file, also for objects that are not here: leaving one out
// would shift the numbers by which the lists refer to each other. There are no tests of form, so
// checkPhysics() must have passed.
ExactWorld WorldDocument::exactWorld(Engine& engine, const json& ph, const std::vector<Parts>& made) const {
  // An object that is not here (of an unknown template) stays null: physics then finds that the
  // state does not fit and leaves the contacts to be found anew.
  auto place = [&](const json& r) -> GameObject* {
    if (r.contains("scene")) {
      GameObject* root = engine.scene().find(r["scene"].get<std::string>());
      return root ? findPart(*root, r["path"].get<std::string>()) : nullptr;
    }
    const Parts& parts = made[r["object"].get<std::size_t>()];
    const auto it = parts.find(r["path"].get<std::string>());
    return it == parts.end() ? nullptr : it->second.get();
  };
  auto box = [](const json& j, std::size_t from) {
    return std::array<float, 4>{j[from].get<float>(), j[from + 1].get<float>(), j[from + 2].get<float>(),
                                j[from + 3].get<float>()};
  };
  ExactWorld w;
  for (const json& jb : ph["bodies"]) {
    ExactWorld::Body& b = w.bodies.emplace_back();
    b.anchor = jb.value("anchor", false);
    // Set before the shapes are read, since a shape without a ref takes its object from here.
    if (!b.anchor) b.object = place(jb["ref"]);
    b.collider = jb.value("collider", -1);
    b.awake = !jb.value("asleep", false);
    b.stillTime = jb.value("stillTime", 0.0f);
    if (jb.contains("pose")) {
      const json& p = jb["pose"];
      // The transform takes the first numbers of the row and the sweep goes on where it ends.
      for (std::size_t k = 0; k < b.transform.size(); ++k) b.transform[k] = p[k].get<float>();
      for (std::size_t k = 0; k < b.sweep.size(); ++k) b.sweep[k] = p[b.transform.size() + k].get<float>();
    }
    if (jb.contains("clock")) {
      const json& c = jb["clock"];
      b.restTime = c[0].get<float>();
      b.restPosition = {c[1].get<float>(), c[2].get<float>()};
      b.restAngle = c[3].get<float>();
      b.sweptFor = c[4].get<long long>();
    }
    for (const json& js : jb["shapes"]) {
      ExactWorld::Shape& sh = b.shapes.emplace_back();
      sh.object = js.contains("ref") ? place(js["ref"]) : b.object.get();  // none: on the body's own object
      sh.collider = js["collider"].get<int>();
      sh.piece = js["piece"].get<int>();
      for (const json& p : js["proxies"]) sh.proxies.push_back(p.get<int>());
    }
  }
  for (const json& jn : ph["nodes"]) {
    ExactWorld::Node& n = w.nodes.emplace_back();
    n.height = jn[0].get<int>();
    // For a free node this second number is the next free one and not a parent; its children and
    // box keep their defaults.
    n.parent = jn[1].get<int>();
    if (n.height > 0) {
      n.child1 = jn[2].get<int>();
      n.child2 = jn[3].get<int>();
    } else if (n.height == 0) {
      n.moved = jn[2].get<int>() != 0;
      // The box starts at 3, behind the height, the parent and the moved mark, and so covers 3 to
      // 6.
      n.box = box(jn, 3);
    }
  }
  const json& t = ph["tree"];
  w.root = t[0].get<int>();
  w.nodeCount = t[1].get<int>();
  w.freeList = t[2].get<int>();
  w.insertions = t[3].get<int>();
  w.proxyCount = t[4].get<int>();
  for (const json& m : ph["moves"]) w.moves.push_back(m.get<int>());
  for (const json& jc : ph["contacts"]) {
    ExactWorld::Contact& c = w.contacts.emplace_back();
    c.bodyA = jc[0].get<int>();
    c.shapeA = jc[1].get<int>();
    c.childA = jc[2].get<int>();
    c.bodyB = jc[3].get<int>();
    c.shapeB = jc[4].get<int>();
    c.childB = jc[5].get<int>();
    c.flags = jc[6].get<std::uint32_t>();
    c.rankA = jc[7].get<int>();
    c.rankB = jc[8].get<int>();
    c.plain = true;  // unless an extra says otherwise
    b2Manifold& m = c.manifold;
    m.pointCount = jc[9].get<int>();
    // Such a row ends after ten numbers, so reading on at 10 would be past its end.
    if (m.pointCount == 0) continue;
    m.type = static_cast<b2Manifold::Type>(jc[10].get<int>());
    m.localNormal = {jc[11].get<float>(), jc[12].get<float>()};
    m.localPoint = {jc[13].get<float>(), jc[14].get<float>()};
    for (int k = 0; k < m.pointCount; ++k) {
      // The first point takes 15 to 19 and the second 20 to 24, the same layout checkPhysics()
      // measured.
      const std::size_t at = 15 + 5 * static_cast<std::size_t>(k);
      b2ManifoldPoint& p = m.points[k];
      p.localPoint = {jc[at].get<float>(), jc[at + 1].get<float>()};
      p.normalImpulse = jc[at + 2].get<float>();
      p.tangentImpulse = jc[at + 3].get<float>();
      p.id.key = jc[at + 4].get<std::uint32_t>();
    }
  }
  // Runs after all contacts are in, because it picks them by index and overrides the plain mark
  // they were given.
  for (const json& e : ph["contactExtras"]) {
    ExactWorld::Contact& c = w.contacts[e[0].get<std::size_t>()];
    c.plain = false;
    c.toiCount = e[1].get<int>();
    c.toi = e[2].get<float>();
    c.friction = e[3].get<float>();
    c.restitution = e[4].get<float>();
    c.restitutionThreshold = e[5].get<float>();
    c.tangentSpeed = e[6].get<float>();
  }
  w.newContacts = ph["flags"][0].get<bool>();
  w.stepComplete = ph["flags"][1].get<bool>();
  w.steps = ph["steps"].get<long long>();
  return w;
}

// Replaces the world with the document's: old objects go, the saved ones are spawned, scene
// objects get their state back, then come the joints, the physics state and the clocks. There is
// no way to fail or turn back from here, which is why read() checks everything beforehand. Returns
// the roots of the objects made.
std::vector<GameObject*> WorldDocument::apply(Engine& engine, const std::vector<Ref<GameObject>>& sceneObjects,
                                              Component& owner) const {
  // The blasts under way go too: left, one would throw the loaded objects about.
  for (GameObject* old : dynamicRoots(engine, sceneObjects)) engine.scene().destroy(*old);
  std::vector<LatePart> late;
  std::vector<Parts> made;
  for (const json& o : doc_["objects"]) {
    const bool known = templateExists(engine, o["template"].get<std::string>());
    // An unknown template still adds an empty entry. Without it, the object numbers in joints and
    // physics would point one object too far from there on.
    made.push_back(known ? spawnObject(engine, o, late) : Parts{});
  }
  for (const json& o : doc_["sceneObjects"]) {
    GameObject* obj = engine.scene().find(o["scene"].get<std::string>());
    // A scene object that no longer exists is passed over without a word.
    if (!obj) continue;
    for (const json& p : o["parts"])
      if (GameObject* part = findPart(*obj, p["path"].get<std::string>())) applyPart(*part, p, late);
  }
  // Waits for both loops above, as a joint may tie a spawned object to one of the scene's.
  for (const json& j : doc_["joints"]) makeJoint(engine, j, made);
  const bool exact = doc_.contains("physics") && doc_["version"].get<int>() >= 3;
  if (auto* physics = engine.get<PhysicsWorld>(); physics && exact)
    physics->restoreExact(exactWorld(engine, doc_["physics"], made));
  engine.clock().timeScale = timeScale_;
  // Set after the spawning, so that numbers drawn while the objects were made do not move the
  // sequence on from where it was saved.
  engine.random().setState(doc_["random"].get<std::string>());
  // A file without a backlog starts with none, so time left over from the old world is not stepped
  // in the new one.
  engine.setFixedStepBacklog(doc_.value("stepBacklog", 0.0));
  if (auto* physics = engine.get<PhysicsWorld>(); physics && doc_.contains("stepRate"))
    physics->setLastStepRate(doc_["stepRate"].get<float>());
  // The owner carries the routine over to the next frame, so it has to be a component that this
  // load does not remove.
  owner.startRoutine(afterStarts(std::move(late), timeScale_, &engine, exact));
  std::vector<GameObject*> roots;
  // count() is asked first because operator[] would add an empty entry; objects of unknown
  // templates have no root and are left out.
  for (Parts& parts : made)
    if (GameObject* root = parts.count("") ? parts[""].get() : nullptr) roots.push_back(root);
  return roots;
}

}  // namespace pz::game
