/*
 * Opens a list at the pointer and records which of four entries was picked. All four Enable
 * operations go through choose, which updates the flags and then closes the list through
 * ChangeEnable.
 */
#include "game/sandbox/ToolList.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/render/animator.h"
#include "game/common/pointer.h"

namespace pz::game {

void ToolList::fields(Fields& f) {
  f("Drag", Drag)("Pin", Pin)("PinDelete", PinDelete)("Delete", Delete)("Enabled", Enabled)("Animator", Animator);
}

void ToolList::play(const char* state) {
  if (Animator) Animator->play(state);
  else authoringFault("no Animator");
}

// Only opening moves the list, so it closes where it stands. Enabled is set before the animation,
// so the state is right even when no Animator is set and play reports a fault.
void ToolList::ChangeEnable(bool Setting) {
  Enabled = Setting;
  if (Setting) {
    const Vec3 p = pointerWorldPoint(engine());
    transform().setPosition({p.x, p.y, 0});
    play("toolenter");
  } else {
    play("toolleave");
  }
}

void ToolList::choose(bool ToolList::*entry) {
  // Clearing all four first leaves exactly one on. The flags are final before the list closes.
  Drag = Pin = PinDelete = Delete = false;
  this->*entry = true;
  ChangeEnable(false);
}

void ToolList::EnableDrag() { choose(&ToolList::Drag); }
void ToolList::EnablePin() { choose(&ToolList::Pin); }
void ToolList::EnablePinDelete() { choose(&ToolList::PinDelete); }
void ToolList::EnableDelete() { choose(&ToolList::Delete); }

// Each method is registered under a string name, so renaming one in C++ alone leaves that string
// unchanged.
void registerToolList() {
  ComponentRegistry::global()
      .add<ToolList>("ToolList")
      .method("ChangeEnable", &ToolList::ChangeEnable)
      .method("EnableDrag", &ToolList::EnableDrag)
      .method("EnablePin", &ToolList::EnablePin)
      .method("EnablePinDelete", &ToolList::EnablePinDelete)
      .method("EnableDelete", &ToolList::EnableDelete);
}

}  // namespace pz::game
