#include "engine/core/scene.h"

#include <algorithm>
#include <exception>

#include "engine/core/engine.h"
#include "engine/core/registry.h"
#include "engine/core/remap.h"

namespace pz {

Scene::~Scene() {
  // Objects go without hooks at shutdown; the quit hooks have already run.
  objects_.clear();
}

void Scene::setPath(std::string path) {
  path_ = std::move(path);
  // The last slash decides: levels/forest/camp gives the name camp, and a path without a slash is
  // its own name.
  const auto slash = path_.rfind('/');
  name_ = slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// ---- creating --------------------------------------------------------------------------------

void Scene::adopt(std::unique_ptr<GameObject> obj) {
  GameObject& o = *obj;
  o.scene_ = this;
  o.sceneSlot_ = nextCreation_++;
  // The parent has to be linked before adopt is called, because activity is taken from it here. A
  // root is treated as if it had an active parent.
  o.refreshActive(o.transform().parent() ? o.transform().parent()->activeInHierarchy() : true);
  byName_.add(o, o.name_);
  byTag_.add(o, o.tag_);
  objects_.push_back(std::move(obj));
}

void Scene::wake(GameObject& subtreeRoot) { wake(subtreeRoot, 0, 0); }

void Scene::wake(GameObject& subtreeRoot, std::size_t objects, std::size_t components) {
  std::vector<GameObject*> all;
  all.reserve(objects);
  subtreeRoot.collectSubtree(all);
  for (GameObject* o : all)
    o->refreshActive(o->transform().parent() ? o->transform().parent()->activeInHierarchy() : true);
  // Only the components present now are woken here, by pointer: an awake hook may add components
  // (componentAdded wakes those) and so grow the lists being walked.
  std::vector<Component*> present;
  present.reserve(components);
  for (GameObject* o : all)
    for (auto& c : o->components_) present.push_back(c.get());
  for (Component* c : present) indexKind(*c);
  for (Component* c : present) {
    safeCall(*c, "awake", [&] { c->awake(); });
    if (c->gameObject().activeInHierarchy() && c->enabled()) safeCall(*c, "onEnable", [&] { c->onEnable(); });
    queueStart(*c);
  }
}

void Scene::queueStart(Component& c) {
  if (c.startSlot_ != ~0u) return;  // already waiting
  c.startSlot_ = static_cast<std::uint32_t>(pendingStart_.size());
  pendingStart_.push_back(&c);
}

void Scene::componentAdded(Component& c) {
  indexKind(c);
  safeCall(c, "awake", [&] { c.awake(); });
  if (c.gameObject().activeInHierarchy() && c.enabled()) safeCall(c, "onEnable", [&] { c.onEnable(); });
  queueStart(c);
}

GameObject& Scene::create(std::string name, GameObject* parent) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject& o = *obj;
  if (parent) o.transform().setParent(parent, false);
  adopt(std::move(obj));
  return o;
}

GameObject& Scene::copyTree(const GameObject& source, GameObject* parent, CopyMap& copies, std::string name) {
  auto obj = std::make_unique<GameObject>(std::move(name));
  GameObject& o = *obj;
  o.tag_ = source.tag_;
  o.layer_ = source.layer_;
  o.activeSelf_ = source.activeSelf_;
  o.transform_.pos_ = source.transform_.pos_;
  o.transform_.rot_ = source.transform_.rot_;
  o.transform_.scale_ = source.transform_.scale_;
  if (parent) o.transform().setParent(parent, false);
  copies.add(&source, &o);
  o.components_.reserve(source.components_.size());
  for (auto& c : source.components_) {
    if (c->pendingRemoval_) continue;
    auto copy = c->clone();  // a copy starts outside any scene list
    copy->owner_ = &o;
    copies.addCopy(copy.get());
    o.componentHooks_ |= copy->hooks();
    o.components_.push_back(std::move(copy));
  }
  adopt(std::move(obj));
  o.transform_.children_.reserve(source.transform_.children().size());
  for (GameObject* child : source.transform_.children())
    if (!child->pendingRemoval_) copyTree(*child, &o, copies, child->name());
  return o;
}

// Counts include things pending removal, which copyTree skips, so the totals can be too high. That
// is harmless, as they just set the capacity of the maps.
void Scene::countTree(const GameObject& source, std::size_t& objects, std::size_t& components) {
  ++objects;
  components += source.components_.size();
  for (const GameObject* child : source.transform_.children()) countTree(*child, objects, components);
}

GameObject& Scene::copyAndWake(const GameObject& source, GameObject* parent, const std::optional<Pose>& pose,
                               std::string name) {
  // Sized up front: a doll is a few dozen objects and components.
  std::size_t objects = 0, components = 0;
  countTree(source, objects, components);
  copies_.clear();
  copies_.reserve(objects, components);
  // The root takes its name as it is made: a name changed after would move it in the name index
  // from one bucket to another, twice for a spawn that is named as it comes.
  GameObject& root = copyTree(source, parent, copies_, std::move(name));
  if (pose) {
    root.transform_.pos_ = pose->position;
    root.transform_.rot_ = pose->rotation.normalized();
  }
  // A live source keeps its world pose and scale; a template's root pose is its local pose.
  if (!parent && !source.isTemplate() && source.transform().parent()) {
    if (!pose) {
      root.transform_.pos_ = source.transform().position();
      root.transform_.rot_ = source.transform().rotation();
    }
    root.transform_.scale_ = source.transform().lossyScale();
  }
  root.transform_.forgetWorld();
  copies_.seal();
  remapReferences(copies_);
  copies_.clear();  // the awake hooks below may copy trees of their own
  root.templateName_ = source.templateName_;
  wake(root, objects, components);
  return root;
}

GameObject& Scene::spawn(const GameObject& source) {
  return copyAndWake(source, nullptr, std::nullopt, source.name() + "(Clone)");
}

GameObject& Scene::spawn(const GameObject& source, Vec3 position, Quat rotation) {
  return copyAndWake(source, nullptr, Pose{position, rotation}, source.name() + "(Clone)");
}

GameObject& Scene::spawn(const GameObject& source, Vec3 position, Quat rotation, std::string name) {
  return copyAndWake(source, nullptr, Pose{position, rotation}, std::move(name));
}

GameObject& Scene::spawn(const GameObject& source, GameObject& parent) {
  return copyAndWake(source, &parent, std::nullopt, source.name() + "(Clone)");
}

// ---- removing --------------------------------------------------------------------------------

void Scene::destroy(GameObject& obj) {
  if (obj.scene_ != this || obj.pendingRemoval_) return;
  std::vector<GameObject*> all;
  obj.collectSubtree(all);
  // Flagging the subtree at once makes a later destroy on any flagged descendant return early, so
  // one queue entry for the root covers them all.
  for (GameObject* o : all) o->pendingRemoval_ = true;
  removeQueue_.emplace_back(&obj);
}

void Scene::destroy(Component& c) {
  if (!c.isLive() || c.pendingRemoval_) return;
  c.pendingRemoval_ = true;
  removeComponentQueue_.emplace_back(&c);
}

void Scene::flushRemovals() {
  // Hooks first, while every doomed subtree is still intact; removals that onDestroy hooks
  // request are carried out in the same flush.
  bool anyObject = false;
  do {
    while (!removeQueue_.empty() || !removeComponentQueue_.empty()) {
      auto components = std::exchange(removeComponentQueue_, {});
      for (auto& c : components)
        if (c) removeComponentNow(*c);
      auto objects = std::exchange(removeQueue_, {});
      for (auto& o : objects) {
        if (!o) continue;
        anyObject = true;
        std::vector<GameObject*> all;
        o->collectSubtree(all);
        for (GameObject* each : all) {
          each->pendingRemoval_ = true;  // it may have been put under o since o was doomed
          for (auto& c : each->components_) {
            if (each->activeInHierarchy() && c->enabled()) safeCall(*c, "onDisable", [&] { c->onDisable(); });
            safeCall(*c, "onDestroy", [&] { c->onDestroy(); });
          }
        }
      }
    }
  } while (anyObject && doomLateChildren());
  if (anyObject) removeFlaggedObjects();
  if (listsDirty_) compactLists();
  engine_.routines().dropOrphans();
}

void Scene::removeComponentNow(Component& c) {
  GameObject& o = c.gameObject();
  if (o.activeInHierarchy() && c.enabled()) safeCall(c, "onDisable", [&] { c.onDisable(); });
  safeCall(c, "onDestroy", [&] { c.onDestroy(); });
  unregisterHooks(c);
  std::erase_if(o.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
  o.componentHooks_ = 0;
  for (const auto& rest : o.components_) o.componentHooks_ |= rest->hooks();
}

bool Scene::doomLateChildren() {
  // An object put under a doomed one by an onDestroy hook (flames spawned on a burning body that
  // is going) would outlive its parent and point at freed memory: it goes with its parent.
  std::vector<GameObject*> late;
  for (auto& p : objects_)
    if (p->pendingRemoval_)
      for (GameObject* child : p->transform().children())
        if (!child->pendingRemoval_) late.push_back(child);
  for (GameObject* child : late) destroy(*child);
  return !late.empty();
}

void Scene::removeFlaggedObjects() {
  // One pass over the scene, however many objects go this frame; a parent that stays loses all
  // its doomed children in one sweep of its child list.
  std::vector<GameObject*> keptParents;
  for (auto& p : objects_) {
    GameObject& o = *p;
    if (!o.pendingRemoval_) continue;
    for (auto& c : o.components_) unregisterHooks(*c);
    byName_.remove(o, o.name_);
    byTag_.remove(o, o.tag_);
    GameObject* parent = o.transform().parent();
    // Comparing with back() filters just consecutive repeats: children of A, A, B, A leave A, B,
    // A. The sort and unique below reduce that to A, B.
    if (parent && !parent->pendingRemoval_ && (keptParents.empty() || keptParents.back() != parent))
      keptParents.push_back(parent);
  }
  std::sort(keptParents.begin(), keptParents.end());
  keptParents.erase(std::unique(keptParents.begin(), keptParents.end()), keptParents.end());
  // The child lists are swept while the doomed objects still exist, because the test reads a flag
  // inside each child.
  for (GameObject* parent : keptParents)
    std::erase_if(parent->transform().children_, [](GameObject* c) { return c->pendingRemoval_; });
  // Doomed objects are moved aside so that their destructors run after objects_ has been
  // compacted, not in the middle of erase_if.
  std::vector<std::unique_ptr<GameObject>> doomed;
  std::erase_if(objects_, [&](std::unique_ptr<GameObject>& p) {
    if (!p->pendingRemoval_) return false;
    doomed.push_back(std::move(p));
    return true;
  });
  doomed.clear();  // life tokens die here: every Ref to these objects now reads as none
}

void Scene::clearForLoad() {
  for (auto& o : objects_)
    if (!o->transform().parent() && !o->surviveLoads_) destroy(*o);
  flushRemovals();
  std::erase(pendingStart_, nullptr);
  for (std::uint32_t i = 0; i < pendingStart_.size(); ++i) pendingStart_[i]->startSlot_ = i;
}

// The flag goes on the root because clearForLoad tests roots alone, so marking any object keeps
// its whole tree.
void Scene::markSurviveLoads(GameObject& obj) { obj.transform().root().surviveLoads_ = true; }

// ---- finding ---------------------------------------------------------------------------------

GameObject* Scene::find(std::string_view name) const {
  const auto slash = name.find('/');
  if (slash == std::string_view::npos || slash == 0) return byName_.firstActive(name);
  GameObject* found = nullptr;
  // For Canvas/Panel/Button, each root named Canvas is asked for Panel/Button. Returning false
  // moves on to the next root of that name, so a root without an active match does not end the
  // search.
  byName_.findFirst(name.substr(0, slash), [&](const GameObject& root) {
    if (root.transform().parent() || !root.activeInHierarchy()) return false;
    found = root.transform().find(name.substr(slash + 1));
    return found && found->activeInHierarchy();
  });
  // The last root tried may have left an inactive match in found, so activity is checked again
  // here.
  return found && found->activeInHierarchy() ? found : nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const { return byTag_.firstActive(tag); }

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;  // the index keeps them oldest first
  // The predicate returns false throughout, which turns findFirst into a walk over the whole
  // bucket.
  byTag_.findFirst(tag, [&](GameObject& o) {
    if (o.activeInHierarchy()) out.push_back(&o);
    return false;
  });
  return out;
}

std::vector<GameObject*> Scene::roots() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform().parent()) out.push_back(o.get());
  return out;
}

void Scene::nameChanged(GameObject& obj, const std::string& oldName) {
  // The object already carries its new name here, so the old one is needed to reach the bucket
  // that still holds it.
  byName_.remove(obj, oldName);
  byName_.add(obj, obj.name_);
}

void Scene::tagChanged(GameObject& obj, const std::string& oldTag) {
  byTag_.remove(obj, oldTag);
  byTag_.add(obj, obj.tag_);
}

void Scene::activityChanged(GameObject& obj, bool wasActive) {
  // Remember who was active below obj, refresh, then tell the components that changed.
  std::vector<GameObject*> all;
  obj.collectSubtree(all);
  std::vector<bool> before;
  before.reserve(all.size());
  for (GameObject* o : all) before.push_back(o->activeInHierarchy_);
  (void)wasActive;
  obj.refreshActive(obj.transform().parent() ? obj.transform().parent()->activeInHierarchy() : true);
  for (std::size_t i = 0; i < all.size(); ++i) {
    GameObject* o = all[i];
    // Hooks go to objects whose effective state flipped; one that was inactive before and still is
    // gets no call.
    if (before[i] == o->activeInHierarchy_) continue;
    for (auto& c : o->components_) {
      if (!c->enabled()) continue;
      if (o->activeInHierarchy_) safeCall(*c, "onEnable", [&] { c->onEnable(); });
      else safeCall(*c, "onDisable", [&] { c->onDisable(); });
    }
  }
}

// ---- hooks -----------------------------------------------------------------------------------

void Scene::reportHookError(Component& c, const char* hook, const std::exception& e) {
  // Produces a line such as Door.update on Gate: bad index.
  engine_.log().error(std::string(c.kindName()) + "." + hook + " on " + c.gameObject().name() + ": " + e.what());
}

void Scene::registerHooks(Component& c) {
  const std::uint32_t h = c.hooks();
  const std::pair<std::uint32_t, HookList> map[] = {
      {kHookUpdate, kUpdate}, {kHookLateUpdate, kLate}, {kHookFixedUpdate, kFixed}, {kHookQuit, kQuit}};
  for (auto [bit, list] : map) {
    if (!(h & bit)) continue;
    // The slot is the index the component is about to occupy, so lists_[list][slot] leads back to
    // it and unregisterHooks needs no search. A component with update and quit hooks gets two
    // entries and two slots.
    c.hookSlot_[list] = static_cast<std::uint32_t>(lists_[list].size());
    lists_[list].push_back(&c);
  }
}

void Scene::indexKind(Component& c) {
  auto [entry, isNew] = byKind_.try_emplace(&typeid(c), nullptr);
  if (isNew) {
    kindLists_.push_back(std::make_unique<std::vector<Component*>>());
    entry->second = kindLists_.back().get();
  }
  auto& list = *entry->second;
  c.kindSlot_ = static_cast<std::uint32_t>(list.size());
  list.push_back(&c);
}

void Scene::unindexKind(Component& c) {
  if (c.kindSlot_ == ~0u) return;
  (*byKind_.find(&typeid(c))->second)[c.kindSlot_] = nullptr;
  c.kindSlot_ = ~0u;
  listsDirty_ = true;
}

void Scene::unregisterHooks(Component& c) {
  unindexKind(c);
  for (int list = 0; list < kHookLists; ++list) {
    if (c.hookSlot_[list] == ~0u) continue;
    lists_[list][c.hookSlot_[list]] = nullptr;
    c.hookSlot_[list] = ~0u;
    listsDirty_ = true;
  }
  if (c.startSlot_ != ~0u) {  // removed before it started
    pendingStart_[c.startSlot_] = nullptr;
    c.startSlot_ = ~0u;
  }
}

void Scene::compactLists() {
  for (int list = 0; list < kHookLists; ++list) {
    auto& l = lists_[list];
    std::erase(l, nullptr);
    for (std::uint32_t i = 0; i < l.size(); ++i) l[i]->hookSlot_[list] = i;
  }
  for (auto& kind : kindLists_) {
    auto& l = *kind;
    std::erase(l, nullptr);
    for (std::uint32_t i = 0; i < l.size(); ++i) l[i]->kindSlot_ = i;
  }
  listsDirty_ = false;
}

void Scene::runStarts() {
  // Starts may add objects whose starts also run now, in creation order, before any update.
  // Those that wait move to the front of the list as it is walked, so every entry stays where its
  // component's slot says. The list may grow under a start, so nothing of it is held across one.
  std::size_t i = 0, kept = 0;
  while (i < pendingStart_.size()) {
    Component* c = pendingStart_[i++];
    if (!c) continue;
    // An object doomed before it started never starts: a start that builds children (a fire
    // lighting its flames) would put them under a parent about to go.
    if (c->started_ || c->pendingRemoval_ || c->gameObject().pendingRemoval_) {
      c->startSlot_ = ~0u;
      continue;
    }
    if (!c->gameObject().activeInHierarchy() || !c->enabled()) {
      pendingStart_[i - 1] = nullptr;  // starts when it first becomes active
      pendingStart_[kept] = c;
      c->startSlot_ = static_cast<std::uint32_t>(kept++);
      continue;
    }
    c->started_ = true;
    c->startSlot_ = ~0u;
    registerHooks(*c);
    if (c->hooks() & kHookStart) safeCall(*c, "start", [c] { c->start(); });
  }
  // The list keeps its room, which the next frame's spawns would otherwise grow again step by
  // step, tens of thousands of entries for hundreds of dolls.
  pendingStart_.resize(kept);
}

template <class F>
void Scene::runList(HookList list, F&& call) {
  auto& l = lists_[list];
  const std::size_t n = l.size();  // components that start during this pass wait for the next
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = l[i];
    // A null is a removed component awaiting compaction. Activity is tested at the moment of each
    // call, so a component switched off earlier in the same pass is skipped, while one merely
    // queued for removal still runs.
    if (!c || !c->enabled_ || !c->owner_->activeInHierarchy_) continue;
    call(*c);
  }
}

void Scene::runUpdates() {
  runList(kUpdate, [this](Component& c) { safeCall(c, "update", [&] { c.update(); }); });
}
void Scene::runLateUpdates() {
  runList(kLate, [this](Component& c) { safeCall(c, "lateUpdate", [&] { c.lateUpdate(); }); });
}
void Scene::runFixedUpdates() {
  runList(kFixed, [this](Component& c) { safeCall(c, "fixedUpdate", [&] { c.fixedUpdate(); }); });
}
void Scene::runQuitHooks() {
  // Quit hooks run for every live component of the kind, started or not.
  for (auto& o : objects_)
    for (auto& c : o->components_)
      if ((c->hooks() & kHookQuit) && !c->pendingRemoval_)
        safeCall(*c, "onApplicationQuit", [&] { c->onApplicationQuit(); });
}

void Scene::forEachWithHook(GameObject& obj, std::uint32_t hook, const std::function<void(Component&)>& fn) {
  if (!obj.activeInHierarchy()) return;
  // Indexing with a fresh size check tolerates fn adding components to this object, which may
  // reallocate the vector; those added are visited too.
  for (std::size_t i = 0; i < obj.components_.size(); ++i) {
    Component* c = obj.components_[i].get();
    if ((c->hooks() & hook) && c->enabled() && !c->pendingRemoval_) safeCall(*c, "event", [&] { fn(*c); });
  }
}

}  // namespace pz
