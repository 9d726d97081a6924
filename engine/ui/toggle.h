#pragma once
// Toggle: a click flips isOn. Its graphic (the checkmark) shows only while it is on. A change of
// isOn runs onValueChanged with the new state (bindings marked dynamic get it), then listeners.

#include <functional>
#include <vector>

#include "engine/core/registry.h"
#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"

namespace pz {

class Toggle : public ComponentOf<Toggle>, public Selectable {
 public:
  bool isOn = true;
  CRef<Image> graphic;                  ///< shown while on
  std::vector<Binding> onValueChanged;  ///< dynamic argument: the new state

  void fields(Fields& f) override {
    selectableFields(f);
    f("isOn", isOn)("graphic", graphic)("onValueChanged", onValueChanged);
  }

  /// Sets the state; a real change notifies.
  void setIsOn(bool on);
  /// Sets the state without notifying.
  void setIsOnWithoutNotify(bool on);
  void addValueChangedListener(std::function<void(bool)> fn) { listeners_.add(std::move(fn)); }

  Component& component() override { return *this; }
  void awake() override { refreshVisuals(); }
  void pointerClick() override;
  void refreshVisuals() override;

 private:
  Listeners<bool> listeners_;
};

}  // namespace pz
