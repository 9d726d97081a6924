#pragma once
// InputField: one line of editable text. A click on it gives it keyboard focus, a click anywhere
// else (or Return, Escape) takes focus away. Gaining focus selects the whole text (unless
// onFocusSelectAll is off), so what is typed first replaces it. While focused and not readOnly,
// typed text goes in at the caret (UTF-8; Backspace and Delete remove one whole character or the
// selection), and a blinking caret shows where. Left, Right, Home and End move the caret and drop
// the selection, with Shift they select; a click on the focused field puts the caret there and a
// drag selects. Ctrl+A selects all, Ctrl+C copies the selection, Ctrl+X cuts it and Ctrl+V pastes
// (line breaks become spaces). Its textComponent shows the text; the placeholder shows while the
// text is empty.
//
// Text goes in whole: a step of typing or a paste is one insertion and one notification, so a long
// line costs time in proportion to its length, and characterLimit cuts it once.
//
// onValueChanged runs on every real change of the text: one notification per editing step (the
// characters typed in one frame, a paste, a deletion) and one per setText() that changes it; a
// write of the same text is not a change. onEndEdit runs when focus goes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/ui/listeners.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace pz {

class InputField : public ComponentOf<InputField>, public Selectable {
 public:
  std::string text;              ///< the value; write it through setText() to notify
  CRef<Text> textComponent;      ///< shows the text
  CRef<Text> placeholder;        ///< shown while the text is empty
  bool readOnly = false;         ///< focusable, but typing changes nothing
  int characterLimit = 0;        ///< characters at most; 0 for no limit
  float caretBlinkRate = 0.85f;  ///< blinks per second; 0 keeps the caret on
  float caretWidth = 3;          ///< reference pixels
  Color caretColor{0.196f, 0.196f, 0.196f, 1};
  bool onFocusSelectAll = true;  ///< gaining focus selects the whole text
  Color selectionColor{0.66f, 0.81f, 1, 0.6f};
  std::vector<Binding> onValueChanged;  ///< dynamic argument: the new text
  std::vector<Binding> onEndEdit;       ///< dynamic argument: the text when focus went

  void fields(Fields& f) override {
    selectableFields(f);
    f("text", text)("textComponent", textComponent)("placeholder", placeholder)("readOnly", readOnly)(
        "characterLimit", characterLimit)("caretBlinkRate", caretBlinkRate)("caretWidth", caretWidth)(
        "caretColor", caretColor)("onFocusSelectAll", onFocusSelectAll)("selectionColor", selectionColor)(
        "onValueChanged", onValueChanged)("onEndEdit", onEndEdit);
  }

  /// Sets the text (cut to characterLimit); notifies only when it really changes.
  void setText(std::string value);
  void setTextWithoutNotify(std::string value);
  void setReadOnly(bool on) { readOnly = on; }
  void addValueChangedListener(std::function<void(const std::string&)> fn) { changed_.add(std::move(fn)); }
  void addEndEditListener(std::function<void(const std::string&)> fn) { ended_.add(std::move(fn)); }
  /// Runs when Return (or keypad Enter) ends editing, before focus goes; not on Escape or a click away.
  void addSubmitListener(std::function<void(const std::string&)> fn) { submitted_.add(std::move(fn)); }

  /// True while it has keyboard focus.
  bool isFocused() const;
  /// Takes keyboard focus (as a click would); ignored while not interactable.
  void activateInputField();
  /// Gives up keyboard focus, if it has it.
  void deactivateInputField();

  /// The caret as a byte index into text (at a character boundary).
  std::size_t caretPosition() const;
  /// The selected bytes [first, second); empty (first == second) when nothing is selected.
  std::pair<std::size_t, std::size_t> selection() const;
  /// Whether the blinking caret is lit at this real time (seconds).
  bool caretVisible(double unscaledTime) const;

  // -- what the widget system calls -------------------------------------------------------------
  Component& component() override { return *this; }
  /// Shows the authored text (cut to characterLimit) in textComponent.
  void awake() override { setTextWithoutNotify(text); }
  void pointerDown(const PointerEvent& e) override;
  void pointerDrag(const PointerEvent& e) override;
  void refreshVisuals() override;
  /// Applies this frame's typing, the clipboard through input (none: no copy and paste); returns
  /// true when Return or Escape asks to end editing.
  bool applyEdits(const std::vector<TextEdit>& edits, double unscaledTime, Input* input = nullptr);
  void focusGained(double unscaledTime);
  void focusLost();

 private:
  void changed();
  bool applyKey(const TextEdit& e, Input* input);  // true when the key ends editing
  void moveCaret(std::size_t to, bool select);
  void copySelection(Input* input) const;
  void insert(std::string_view utf8);
  bool eraseSelection();  // true when something was selected (and is now gone)
  void collapseTo(std::size_t bytes) { caret_ = anchor_ = bytes; }
  std::string limited(std::string value) const;

  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;                // the selection's other end; equal to caret_ when none
  std::optional<std::size_t> pressedAt_;  // where the last press on the text went down
  bool dragSelecting_ = false;            // the pointer has moved off the press point since
  double blinkStart_ = 0;
  Listeners<std::string> changed_, ended_, submitted_;
};

}  // namespace pz
