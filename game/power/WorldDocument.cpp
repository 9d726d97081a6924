/*
 * Turns the running world into one JSON document, and converts bytes to base64 and back for the
 * pictures inside it. capture chooses the objects and hands them to one Writer, which notes where
 * each object it writes can be found again. The order is therefore fixed: templated objects come
 * before the freed parts that hang on them, and joints and the physics snapshot come last, because
 * they name objects through those notes. A saved object goes by its index in the objects array and
 * a path below its root, a scene object by names.
 */
#include "game/power/WorldDocument.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/physics/exact_world.h"
#include "engine/physics/fixed_joint_2d.h"
#include "engine/physics/hinge_joint_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/pictures.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/CollarAttach.h"
#include "game/behaviours/ExplosionBlast.h"
#include "game/behaviours/Fire.h"
#include "game/common/joint_marks.h"
#include "game/items/ItemManager.h"
#include "game/power/ItemState.h"
#include "game/power/world_parts.h"

namespace pz::game {

using nlohmann::json;

namespace {

constexpr const char* kFormat = "plimzot world";

// ---- writing ---------------------------------------------------------------------------------

json vec(Vec3 v) { return json::array({v.x, v.y, v.z}); }
json vec(Vec2 v) { return json::array({v.x, v.y}); }
json quat(Quat q) { return json::array({q.x, q.y, q.z, q.w}); }
json colour(Color c) { return json::array({c.r, c.g, c.b, c.a}); }

/// A float as the shortest number that reads back as the same float: 0.6, not the double
/// 0.6000000238418579 it stands for. The physics state is mostly such numbers.
json tight(float f) {
  // to_chars without a format gives the fewest digits that still identify the float. Reading them
  // back as a double gives the value JSON will print just as briefly.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, f);
  double d = 0;
  const auto read = std::from_chars(text, written.ptr, d);
  // The plain cast is the way out when the short form does not return to the same float. NaN ends
  // up here too, as it compares unequal to itself, and infinity passes below; both stay
  // non-finite, so physics can still notice them at the end.
  if (written.ec != std::errc() || read.ec != std::errc() || static_cast<float>(d) != f) return static_cast<double>(f);
  return d;
}

float physicsRate(Engine& engine) {
  const PhysicsWorld* world = engine.get<PhysicsWorld>();
  return world ? world->lastStepRate() : 0;
}

/// Where a part sits: which saved object, and its path below that object's root.
struct PartRef {
  // Index into the document's objects array.
  std::size_t object;
  // Names joined by "/", empty for the root itself.
  std::string path;
};

// Keeps references to the engine and the document, so both must outlive it. One Writer serves one
// capture: its maps hold plain pointers and cached paths, which hold good only while no object is
// destroyed, renamed or moved to another parent.
class Writer {
 public:
  Writer(Engine& engine, json& doc) : engine_(engine), doc_(doc) {}

  void object(GameObject& root, const std::string& templateName, const GameObject* tpl) {
    // Taken before the push at the end, so it is the index this object will get. Nothing else may
    // be added to the objects array in between, or the refs made in the loop would point at the
    // wrong entry.
    const std::size_t index = doc_["objects"].size();
    json o = {{"template", templateName}, {"name", root.name()}, {"parts", json::array()}};
    for (const PartPath& part : partPaths(root)) {
      refs_[part.obj] = {index, part.path};
      // The same part in the template, by path; with no template, or for a part added later, it is
      // null and partState writes the picture in any case.
      const GameObject* original = tpl ? findPart(*tpl, part.path) : nullptr;
      json p = partState(*part.obj, original);
      p["path"] = part.path;
      if (!original && part.obj != &root) {
        // Not in the template: something spawned onto it later (a pin's marker).
        const std::string extra = templateOf(engine_, *part.obj);
        // An added part is written only if it can be spawned again by name. Its children are
        // entries of their own in partPaths and are judged separately.
        if (extra.empty() || part.obj->getComponent<ParticleEmitter>()) continue;
        p["template"] = extra;
      }
      o["parts"].push_back(std::move(p));
    }
    doc_["objects"].push_back(std::move(o));
  }

  /// A part that let go of its object on start (attachToParent) and hangs on by a joint: written
  /// as that object's part, at its world pose, for the template copy makes and frees it again.
  bool detachedPart(GameObject& obj) {
    if (!obj.getComponent<attachToParent>()) return false;
    const auto* joint = obj.getComponent<FixedJoint2D>();
    const Rigidbody2D* holder = joint ? joint->connectedBody() : nullptr;
    // The holder must have been written already, which is why capture tries these objects only
    // after all templated roots. False means the object was not written.
    auto it = holder ? refs_.find(&holder->gameObject()) : refs_.end();
    if (it == refs_.end()) return false;
    // A holder at path "Body" and a part named "Collar" give "Body/Collar"; a holder that is the
    // root itself gives just "Collar".
    const PartRef at{it->second.object, it->second.path.empty() ? obj.name() : it->second.path + "/" + obj.name()};
    // Entered like any other part, so joints finds the joint it hangs by, and a later freed part
    // can use this one as its holder.
    refs_[&obj] = at;
    json p = partState(obj, nullptr);
    // With no original to compare against, partState wrote the picture of any sprite renderer, so
    // it is taken out again here.
    p.erase("picture");
    p["path"] = at.path;
    // Replaces the local pose partState wrote; the "world" flag below marks the difference.
    p["position"] = vec(obj.transform().position());
    p["rotation"] = quat(obj.transform().rotation());
    p["world"] = true;
    doc_["objects"][at.object]["parts"].push_back(std::move(p));
    return true;
  }

  void sceneObject(GameObject& root) {
    json o = {{"scene", root.name()}, {"parts", json::array()}};
    for (const PartPath& part : partPaths(root)) {
      // Unlike refs_, this path starts with the root's name, as a scene object has no index to go
      // by.
      sceneRefs_[part.obj] = part.path.empty() ? root.name() : root.name() + "/" + part.path;
      // The part is passed as its own original, so the sprites compare equal and no picture is
      // written for scene objects.
      json p = partState(*part.obj, part.obj);
      p["path"] = part.path;
      o["parts"].push_back(std::move(p));
    }
    doc_["sceneObjects"].push_back(std::move(o));
  }

  void joints() {
    // Only owners in refs_ are visited, so a joint whose owner is a scene object is not written.
    // refs_ is ordered by address, which differs from run to run, so the sort below is also what
    // makes the order repeatable.
    std::vector<std::pair<const Joint2D*, PartRef>> all;
    for (auto& [obj, at] : refs_)
      for (Joint2D* j : obj->getComponents<Joint2D>()) all.emplace_back(j, at);
    // In the order physics made them (joints not made yet last, by owner), so a load makes them in
    // the same order: Box2D's solver goes through them in that order.
    auto key = [](const std::pair<const Joint2D*, PartRef>& e) {
      // Joints made as numbers 7 and 3 and one not made yet come out as 3, 7, unmade. Unmade
      // joints of one owner tie on the whole key, and the stable sort leaves them in component
      // order.
      return std::tuple(e.first->isMade() ? 0 : 1, e.first->madeOrder(), e.second.object, e.second.path);
    };
    std::stable_sort(all.begin(), all.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    for (const auto& [j, at] : all) {
      json jr = joint(*j);
      // Null means a kind of joint that is not written or an other end that cannot be named; the
      // rest go on without it.
      if (jr.is_null()) continue;
      jr["owner"] = {{"object", at.object}, {"path", at.path}};
      doc_["joints"].push_back(std::move(jr));
    }
  }

 private:
  // Keys other than the pose are written only where they apply, so a missing key has a meaning: no
  // "active" means active, no "fuseLeft" means no fuse time to restore. original matters for the
  // picture alone.
  json partState(GameObject& obj, const GameObject* original) {
    const Transform& t = obj.transform();
    json p = {
        {"position", vec(t.localPosition())}, {"rotation", quat(t.localRotation())}, {"scale", vec(t.localScale())}};
    if (!obj.activeSelf()) p["active"] = false;
    const ObjectState s = ObjectState::of(obj);
    if (s.hasBody) {
      p["velocity"] = vec(s.velocity);
      p["angularVelocity"] = s.angularVelocity;
      p["awake"] = s.awake;
      const auto& b = *obj.getComponent<Rigidbody2D>();
      const Rigidbody2D::ExactState e = b.exactState();
      // Six numbers whose order is part of the format: position x and y, angle, velocity x and y,
      // angular velocity.
      p["exact"] = {e.position.x, e.position.y, e.angle, e.velocity.x, e.velocity.y, e.angularVelocity};
      if (e.centre) p["centre"] = vec(*e.centre);
      if (e.stillTime > 0) p["stillTime"] = e.stillTime;
      p["body"] = {{"type", static_cast<int>(b.bodyType())}, {"mass", b.mass()},
                   {"gravityScale", b.gravityScale()},       {"drag", b.drag()},
                   {"angularDrag", b.angularDrag()},         {"constraints", static_cast<int>(b.constraints())}};
    }
    // Zero is a real value for these three and is written; only a negative one is left out.
    if (s.fuseLeft >= 0) p["fuseLeft"] = s.fuseLeft;
    if (s.spikeUpLeft >= 0) p["spikeUpLeft"] = s.spikeUpLeft;
    if (s.eraserLeft >= 0) p["eraserLeft"] = s.eraserLeft;
    // A blast made in this frame has not started: its copy starts as fresh as it would.
    if (const auto* blast = obj.getComponent<ExplosionBlast>(); blast && blast->started()) {
      const auto* push = obj.getComponent<PointEffector2D>();
      // "pushing" is false both when the effector is switched off and when there is none.
      p["blast"] = {{"age", blast->age()}, {"pushedFor", blast->pushedFor()}, {"pushing", push && push->enabled()}};
    }
    if (s.clockApplied) p["clockApplied"] = true;
    if (const auto* fire = obj.getComponent<Fire>()) {
      p["burnLeft"] = s.burnLeft;
      p["burnt"] = fire->burnt;
    }
    if (const auto* r = obj.getComponent<SpriteRenderer>()) {
      p["color"] = colour(r->color);
      const auto* was = original ? original->getComponent<SpriteRenderer>() : nullptr;
      // Compares the sprite pointers, not the pixels. A sprite taken away gives "picture": null,
      // which differs from no key at all, meaning the template's sprite is unchanged.
      if (!was || was->sprite != r->sprite) p["picture"] = picture(r->sprite);
    }
    return p;
  }

  json picture(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return nullptr;
    // A sprite whose PNG lies in the data folder is stored by name alone, which keeps the document
    // small. The empty name is ruled out first, as it would look for a file called ".png".
    if (!sprite->name.empty() && std::filesystem::exists(engine_.dataPath() / "sprites" / (sprite->name + ".png")))
      return {{"sprite", sprite->name}};
    // Parts sharing one sprite share one embedded copy.
    if (auto it = pictures_.find(sprite.get()); it != pictures_.end()) return {{"embedded", it->second}};
    // The size before the push is the new picture's index: with two stored already, the third gets
    // 2.
    const std::size_t index = doc_["pictures"].size();
    // The scale and pivot go beside the PNG because they belong to the sprite, not to its texture.
    doc_["pictures"].push_back({{"png", toBase64(pngBytes(engine_, *sprite->texture()))},
                                {"pixelsPerUnit", sprite->pixelsPerUnit()},
                                {"pivot", vec(sprite->pivot())}});
    pictures_[sprite.get()] = index;
    return {{"embedded", index}};
  }

  // Looks among the saved objects first, then the scene objects written. The last resort is the
  // bare name of an object without a parent; a child found in neither map gives null, and its
  // joint is dropped.
  json ref(const GameObject& obj) const {
    if (auto it = refs_.find(&obj); it != refs_.end())
      return {{"object", it->second.object}, {"path", it->second.path}};
    if (auto it = sceneRefs_.find(&obj); it != sceneRefs_.end()) return {{"scene", it->second}};
    if (!obj.transform().parent()) return {{"scene", obj.name()}};  // an anchor of the scene
    return nullptr;
  }

  json joint(const Joint2D& j) const {
    // autoConfigure is written as false for a made joint, so that its connectedAnchor stands as a
    // settled value; only a joint still to be made can have it true.
    json r = {{"anchor", vec(j.anchor())},
              {"connectedAnchor", vec(j.connectedAnchor())},
              {"autoConfigure", j.autoConfigureConnectedAnchor() && !j.isMade()},
              {"enableCollision", j.enableCollision()}};
    if (j.isMade()) r["referenceAngle"] = j.referenceAngle();
    if (jointMarked(engine_, j)) r["marked"] = true;
    if (const auto e = j.exactState()) {
      // The four anchor numbers come first, followed by as many impulses as the joint reports.
      r["exact"] = {e->anchor.x, e->anchor.y, e->connectedAnchor.x, e->connectedAnchor.y};
      for (float i : e->impulses) r["exact"].push_back(i);
    }
    // JSON has no infinity, so an unbreakable joint simply has no such key.
    if (!std::isinf(j.breakForce())) r["breakForce"] = j.breakForce();
    if (!std::isinf(j.breakTorque())) r["breakTorque"] = j.breakTorque();
    // Without a connected body the key is missing, which is different from a body that cannot be
    // named: that one drops the joint.
    if (const Rigidbody2D* other = j.connectedBody()) {
      r["connected"] = ref(other->gameObject());
      if (r["connected"].is_null()) return nullptr;  // held to something not in the file
    }
    if (const auto* h = dynamic_cast<const HingeJoint2D*>(&j)) {
      r["kind"] = "hinge";
      r["useLimits"] = h->useLimits();
      r["limits"] = {h->limits().min, h->limits().max};
      r["useMotor"] = h->useMotor();
      r["motor"] = {h->motor().motorSpeed, h->motor().maxMotorTorque};
    } else if (const auto* f = dynamic_cast<const FixedJoint2D*>(&j)) {
      r["kind"] = "fixed";
      r["frequency"] = f->frequency;
      r["dampingRatio"] = f->dampingRatio;
    } else {
      return nullptr;
    }
    return r;
  }

  /// Any object: one of the file's, or one of the scene by its root's name and its path below.
  json anyRef(const GameObject* obj) {
    if (!obj) return nullptr;
    if (auto it = refs_.find(obj); it != refs_.end()) return {{"object", it->second.object}, {"path", it->second.path}};
    // Works as a cache: the first question about any part of a scene object enters its whole tree,
    // so later ones cost a single lookup.
    if (auto it = scenePaths_.find(obj); it != scenePaths_.end()) return it->second;
    const GameObject* root = obj;
    while (root->transform().parent()) root = root->transform().parent();
    // partPaths takes a non-const object; the cast is there for that, and the tree is only read.
    for (const PartPath& part : partPaths(const_cast<GameObject&>(*root)))
      scenePaths_[part.obj] = {{"scene", root->name()}, {"path", part.path}};
    // Still missing if partPaths does not list the object; the null then makes physics give up the
    // snapshot.
    auto it = scenePaths_.find(obj);
    return it == scenePaths_.end() ? json() : it->second;
  }

 public:
  /// The physics state between steps (see ExactWorld), or nothing when some body or shape of it
  /// cannot be named in the file (a load could not match it anyway). Kept small, as there is a
  /// lot of it: a shape on its body's own object names none, the tree's branches keep no boxes
  /// (each is its children's together, worked out again on load), and only contacts whose
  /// material or time of impact is not what a new contact of their shapes has say so.
  json physics(const ExactWorld& w) {
    json bodies = json::array();
    for (const ExactWorld::Body& b : w.bodies) {
      json jb = json::object();
      json ref;
      // The anchor has no object of its own, so ref stays null and each of its shapes differs from
      // it and names its object.
      if (b.anchor) jb["anchor"] = true;
      else {
        ref = anyRef(b.object.get());
        if (ref.is_null()) return nullptr;
        jb["ref"] = ref;
        if (!b.awake) jb["asleep"] = true;
        // One flat array, the transform's numbers followed by the sweep's, so the order of the two
        // loops is part of the format.
        jb["pose"] = json::array();
        for (float v : b.transform) jb["pose"].push_back(tight(v));
        for (float v : b.sweep) jb["pose"].push_back(tight(v));
        if (b.stillTime > 0) jb["stillTime"] = tight(b.stillTime);
        // A body has either a collider number, from 0 up, or a clock, so the key present tells the
        // two kinds apart.
        if (b.collider >= 0) jb["collider"] = b.collider;
        else
          jb["clock"] = {tight(b.restTime), tight(b.restPosition.x), tight(b.restPosition.y), tight(b.restAngle),
                         b.sweptFor};
      }
      json shapes = json::array();
      for (const ExactWorld::Shape& sh : b.shapes) {
        json proxies = json::array();
        for (int id : sh.proxies) proxies.push_back(id);
        json js = {{"collider", sh.collider}, {"piece", sh.piece}, {"proxies", std::move(proxies)}};
        const json at = anyRef(sh.object.get());
        if (at.is_null()) return nullptr;
        if (at != ref) js["ref"] = at;
        shapes.push_back(std::move(js));
      }
      jb["shapes"] = std::move(shapes);
      bodies.push_back(std::move(jb));
    }
    json nodes = json::array();
    for (const ExactWorld::Node& n : w.nodes) {
      // The first number tells how to read the rest: -1 is a free slot with 2 numbers, above 0 a
      // branch with 4, and 0 a leaf with 7, the last four being its box.
      if (n.height < 0) nodes.push_back({-1, n.parent});
      else if (n.height > 0) nodes.push_back({n.height, n.parent, n.child1, n.child2});
      else
        nodes.push_back(
            {0, n.parent, n.moved ? 1 : 0, tight(n.box[0]), tight(n.box[1]), tight(n.box[2]), tight(n.box[3])});
    }
    json contacts = json::array(), extras = json::array();
    for (std::size_t i = 0; i < w.contacts.size(); ++i) {
      const ExactWorld::Contact& c = w.contacts[i];
      const b2Manifold& m = c.manifold;
      // A flat array whose tenth number, pointCount, gives its length: 10 numbers without points,
      // 20 with one and 25 with two. Five are added once for the manifold's type, normal and
      // point, then five for each contact point.
      json jc = json::array();
      for (long long v : {c.bodyA, c.shapeA, c.childA, c.bodyB, c.shapeB, c.childB}) jc.push_back(v);
      for (long long v : {static_cast<long long>(c.flags), static_cast<long long>(c.rankA),
                          static_cast<long long>(c.rankB), static_cast<long long>(m.pointCount)})
        jc.push_back(v);
      if (m.pointCount > 0) {
        jc.push_back(static_cast<int>(m.type));
        for (float v : {m.localNormal.x, m.localNormal.y, m.localPoint.x, m.localPoint.y}) jc.push_back(tight(v));
      }
      for (int k = 0; k < m.pointCount; ++k) {
        const b2ManifoldPoint& p = m.points[k];
        for (float v : {p.localPoint.x, p.localPoint.y, p.normalImpulse, p.tangentImpulse}) jc.push_back(tight(v));
        // Box2D uses this key to recognise the same point in the next step and carry its impulses
        // over, so it must be kept exactly and goes in as an integer.
        jc.push_back(p.id.key);
      }
      contacts.push_back(std::move(jc));
      if (!c.plain)
        extras.push_back({i, c.toiCount, tight(c.toi), tight(c.friction), tight(c.restitution),
                          tight(c.restitutionThreshold), tight(c.tangentSpeed)});
    }
    json out = {{"bodies", std::move(bodies)},
                {"nodes", std::move(nodes)},
                {"tree", {w.root, w.nodeCount, w.freeList, w.insertions, w.proxyCount}},
                {"moves", w.moves},
                {"contacts", std::move(contacts)},
                {"contactExtras", std::move(extras)},
                {"flags", {w.newContacts, w.stepComplete}},
                {"steps", w.steps}};
    // JSON cannot hold NaN or infinity; they would be dumped as null. One such number gives up the
    // whole snapshot, and capture logs it and goes on.
    return allFinite(out) ? out : json();
  }

 private:
  static bool allFinite(const json& j) {
    // Integers cannot be non-finite, so only floats are tested; arrays and objects are searched to
    // any depth.
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (j.is_array() || j.is_object())
      for (const json& e : j)
        if (!allFinite(e)) return false;
    return true;
  }

  Engine& engine_;
  json& doc_;
  std::map<const GameObject*, PartRef> refs_;
  std::unordered_map<const GameObject*, json> scenePaths_;
  std::unordered_map<const GameObject*, std::string> sceneRefs_;
  std::unordered_map<const Sprite*, std::size_t> pictures_;
};

}  // namespace

// ---- the objects written ---------------------------------------------------------------------

std::vector<GameObject*> WorldDocument::dynamicRoots(Engine& engine, const std::vector<Ref<GameObject>>& sceneObjects) {
  // A set, as each object of the scene is looked up in it; refs whose object is gone are passed
  // over.
  std::unordered_set<const GameObject*> scene;
  for (const auto& r : sceneObjects)
    if (r) scene.insert(r.get());
  std::vector<GameObject*> out;
  for (const auto& o : engine.scene().objects()) {
    GameObject& obj = *o;
    // Children are left to their root, which writes its whole tree.
    if (obj.transform().parent() || obj.pendingRemoval() || !obj.activeInHierarchy()) continue;
    // A blast under way pushes bodies about with no body of its own.
    if (scene.count(&obj) || !(obj.getComponentInChildren<Rigidbody2D>() || obj.getComponent<PointEffector2D>()))
      continue;
    out.push_back(&obj);
  }
  return out;
}

json WorldDocument::capture(Engine& engine, const std::vector<Ref<GameObject>>& sceneObjects) {
  // The arrays are created empty, so an empty world still has every one of these keys.
  json doc = {{"format", kFormat},
              {"version", kVersion},
              {"timeScale", engine.clock().timeScale},
              {"random", engine.random().state()},
              {"stepBacklog", engine.fixedStepBacklog()},
              {"stepRate", physicsRate(engine)},
              {"objects", json::array()},
              {"sceneObjects", json::array()},
              {"joints", json::array()},
              {"pictures", json::array()}};
  Writer w(engine, doc);
  for (const auto& r : sceneObjects) {
    GameObject* obj = r.get();
    if (!obj || obj->transform().parent() || obj->pendingRemoval()) continue;
    const auto* body = obj->getComponentInChildren<Rigidbody2D>();
    // A scene object whose first body found is not dynamic is not written.
    if (body && body->bodyType() == RigidbodyType2D::Dynamic) w.sceneObject(*obj);
  }
  // Roots without a template wait here until every templated root is in the Writer's map, as a
  // freed part may come before its holder in the scene's order.
  std::vector<GameObject*> loose;
  for (GameObject* root : dynamicRoots(engine, sceneObjects)) {
    const std::string name = templateOf(engine, *root);
    if (name.empty()) loose.push_back(root);
    else w.object(*root, name, engine.content().getTemplate(name));
  }
  for (GameObject* root : loose)
    if (!w.detachedPart(*root)) engine.log().info("world file: " + root->name() + " has no template and is left out");
  // Needs the freed parts entered too, or the joints holding them would be missed.
  w.joints();
  if (const PhysicsWorld* physics = engine.get<PhysicsWorld>()) {
    // A failed snapshot costs only the "physics" key; the rest of the document is complete without
    // it.
    if (json exact = w.physics(physics->captureExact()); !exact.is_null()) doc["physics"] = std::move(exact);
    else
      engine.log().info(
          "world file: the contacts are left out (a body has no place in the file or a number is "
          "not finite); a load finds them anew");
  }
  return doc;
}

}  // namespace pz::game

namespace pz::game {

namespace {
// A character's place here is its 6-bit value, so the order must stay as it is; both directions
// use this table.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string toBase64(const std::vector<unsigned char>& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Packs up to three bytes into 24 bits, with zeros for those past the end. The single byte 77
    // gives the values 19 and 16, "TQ", and two "=" fill the group: "TQ==".
    const std::uint32_t n =
        bytes[i] << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) | (i + 2 < bytes.size() ? bytes[i + 2] : 0);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Strict about its input: a length that is no multiple of four, or a foreign character such as a
// line break, gives nothing. Empty text is valid and gives no bytes.
std::optional<std::vector<unsigned char>> fromBase64(const std::string& text) {
  if (text.size() % 4 != 0) return std::nullopt;
  auto value = [](char c) -> int {
    const char* at = std::strchr(kAlphabet, c);
    // strchr also finds the closing zero of the table, so a zero character has to be ruled out
    // separately.
    return c && at ? static_cast<int>(at - kAlphabet) : -1;
  };
  std::vector<unsigned char> out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Padding counts in the last group only. An "=" anywhere else goes through value, gets -1 and
    // refuses the text; so does "TW=A", where the count is 1 but the "=" is not at the end.
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    std::uint32_t n = 0;
    for (int k = 0; k < 4; ++k) {
      const int v = k >= 4 - pad ? 0 : value(text[i + k]);
      if (v < 0) return std::nullopt;
      n = n << 6 | static_cast<std::uint32_t>(v);
    }
    out.push_back(static_cast<unsigned char>(n >> 16));
    // Two "=" leave one byte in the group, one leaves two: "TQ==" gives back the single 77.
    if (pad < 2) out.push_back(static_cast<unsigned char>(n >> 8 & 255));
    if (pad < 1) out.push_back(static_cast<unsigned char>(n & 255));
  }
  return out;
}

}  // namespace pz::game
