/*
 * Ties a component to the object, scene and engine that hold it. Routines, fault messages and the
 * enable hooks all pass through isLive, so on a template, or before the object has joined a scene,
 * they do nothing.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/platform/log.h"

#include <string>

namespace pz {

Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }

Engine& Component::engine() const { return owner_->scene()->engine(); }

bool Component::isLive() const { return owner_ && owner_->scene() != nullptr; }

std::string_view Component::kindName() const {
  // typeid on a dereferenced polymorphic object gives the derived type, so this base method finds
  // the kind of whatever component it is called on.
  if (const ComponentKind* k = ComponentRegistry::global().find(typeid(*this))) return k->name;
  return typeid(*this).name();
}

void Component::authoringFault(std::string_view what, bool once) const {
  if (!isLive()) return;
  if (once) {
    if (faultReported_.on) return;
    faultReported_.on = true;
  }
  engine().log().error(std::string(kindName()) + " on " + owner_->name() + ": " + std::string(what));
}

void Component::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  if (!isLive() || !owner_->activeInHierarchy()) return;
  if (on) onEnable();
  else onDisable();
}

void Component::startRoutine(Routine routine) {
  if (!isLive()) return;
  engine().routines().start(*this, std::move(routine));
}

namespace {
Routine repeatRoutine(std::function<void()> fn, float delay, float rate) {
  // With delay 0 the first fn call comes before invokeRepeating returns.
  if (delay > 0) co_await wait(delay);
  for (;;) {
    fn();
    if (rate > 0) co_await wait(rate);
    else co_await nextFrame();
  }
}
}  // namespace

void Component::invokeRepeating(std::function<void()> fn, float delay, float rate) {
  startRoutine(repeatRoutine(std::move(fn), delay, rate));
}

}  // namespace pz
