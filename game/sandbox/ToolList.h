#pragma once
// ToolList: a small pop-up list that opens at the pointer and closes when an entry is chosen.

#include "engine/core/component.h"

namespace pz {
class Animator;
}

namespace pz::game {

class ToolList : public ComponentOf<ToolList> {
 public:
  // the entry last chosen; exactly one is on after any choice
  bool Drag = true;
  bool Pin = false;
  bool PinDelete = false;
  bool Delete = false;
  bool Enabled = false;         ///< the list is open
  CRef<pz::Animator> Animator;  ///< states "toolenter" and "toolleave"

  void fields(Fields& f) override;
  /// Opens the list at the pointer world point (true) or closes it (false).
  void ChangeEnable(bool Setting);
  void EnableDrag();
  void EnablePin();
  void EnablePinDelete();
  void EnableDelete();

 private:
  void choose(bool ToolList::*entry);
  void play(const char* state);
};

void registerToolList();

}  // namespace pz::game
