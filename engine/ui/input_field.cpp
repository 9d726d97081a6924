/*
 * Edits a UTF-8 string through a caret and an anchor, both byte offsets, with the selection lying
 * between them. Typed text and keys enter through applyEdits, the pointer through pointerDown and
 * pointerDrag. Edits that alter the text end in changed(), which refreshes the labels, then runs
 * the bindings, then the listeners. UISystem holds the focus, so the field asks it instead of
 * keeping a flag.
 */
#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/utf8.h"
#include "engine/ui/bindings.h"
#include "engine/ui/ui_system.h"

namespace pz {

// A limit of 0 or less means none. Otherwise the cut falls between characters: a limit of 3 turns
// "naïve" into "naï", which is 4 bytes.
std::string InputField::limited(std::string value) const {
  value = utf8::sanitize(value);
  if (characterLimit <= 0) return value;
  std::size_t end = 0;
  for (int n = 0; n < characterLimit && end < value.size(); ++n) end = utf8::next(value, end);
  value.resize(end);
  return value;
}

void InputField::setTextWithoutNotify(std::string value) {
  text = limited(std::move(value));
  collapseTo(std::min(caret_, text.size()));
  refreshVisuals();
}

void InputField::setText(std::string value) {
  // Limited before the comparison: with a limit of 3, setting "abcd" on a field holding "abc"
  // changes nothing and notifies nobody.
  value = limited(std::move(value));
  if (value == text) return;
  setTextWithoutNotify(std::move(value));
  collapseTo(text.size());
  changed();
}

void InputField::changed() {
  refreshVisuals();
  invokeBindings(onValueChanged, text);
  changed_.call(text);
}

std::size_t InputField::caretPosition() const { return std::min(caret_, text.size()); }

// Ordered whichever way the selection was made: anchor 5 and caret 2 give (2, 5).
std::pair<std::size_t, std::size_t> InputField::selection() const {
  const std::size_t a = std::min(anchor_, text.size()), c = caretPosition();
  return {std::min(a, c), std::max(a, c)};
}

// Does not notify; the caller does, so replacing a selection is reported as one change.
bool InputField::eraseSelection() {
  const auto [from, to] = selection();
  if (from == to) return false;
  text.erase(from, to - from);
  collapseTo(from);
  return true;
}

// At a rate of 2 the period is 0.5: the caret shows for the first 0.25 after blinkStart_, then
// hides for 0.25. A rate of 0 or less keeps it steady.
bool InputField::caretVisible(double t) const {
  if (caretBlinkRate <= 0) return true;
  const double period = 1.0 / caretBlinkRate;
  return std::fmod(t - blinkStart_, period) < period / 2;
}

bool InputField::isFocused() const {
  if (!isLive()) return false;
  const UISystem* ui = engine().get<UISystem>();
  return ui && ui->focusedField() == this;
}

void InputField::activateInputField() {
  if (!isLive() || !isInteractable()) return;
  if (UISystem* ui = engine().get<UISystem>()) ui->setFocus(this);
}

void InputField::deactivateInputField() {
  if (!isFocused()) return;
  // isFocused() has already found the UISystem, so it is not null here.
  engine().get<UISystem>()->setFocus(nullptr);
}

void InputField::pointerDown(const PointerEvent& e) {
  if (!isInteractable()) return;
  // Read before setFocus, which would hide whether this press gave the focus.
  const bool wasFocused = isFocused();
  e.ui.setFocus(this);
  pressedAt_ = e.ui.fieldByteAt(*this, e.screen);
  dragSelecting_ = false;
  // The click that gives focus selects as focusing does; a click on the focused field moves the caret.
  if (wasFocused && pressedAt_) collapseTo(*pressedAt_);
}

void InputField::pointerDrag(const PointerEvent& e) {
  if (!isFocused() || !pressedAt_) return;
  const auto at = e.ui.fieldByteAt(*this, e.screen);
  // Selecting starts only when the pointer reaches another position than the press, so a slightly
  // shaky click keeps the selection made on focusing. Once started, dragging back to the press
  // point empties it.
  if (!at || (!dragSelecting_ && *at == *pressedAt_)) return;
  dragSelecting_ = true;
  anchor_ = *pressedAt_;
  caret_ = *at;
}

void InputField::focusGained(double t) {
  caret_ = text.size();
  anchor_ = onFocusSelectAll ? 0 : caret_;
  blinkStart_ = t;
}

void InputField::focusLost() {
  // The selection is gone before the end-of-edit bindings and listeners run.
  collapseTo(caretPosition());
  invokeBindings(onEndEdit, text);
  ended_.call(text);
}

void InputField::insert(std::string_view utf8Text) {
  // In one piece: the selection goes, then as much as the limit leaves room for goes in at the
  // caret. Counting and inserting once keeps a long paste linear in its length.
  const bool replaced = eraseSelection();
  std::size_t fits = utf8Text.size();
  if (characterLimit > 0) {
    // Counted after the erase, so replaced characters free their room: limit 10 with 8 left allows
    // 2 more. Text already over the limit gives 0 instead of wrapping the unsigned difference.
    const std::size_t have = utf8::length(text), limit = static_cast<std::size_t>(characterLimit);
    fits = 0;
    for (std::size_t room = have < limit ? limit - have : 0; room > 0 && fits < utf8Text.size(); --room)
      fits = utf8::next(utf8Text, fits);
  }
  if (fits > 0) {
    const std::size_t at = caretPosition();
    text.insert(at, utf8Text.substr(0, fits));
    collapseTo(at + fits);
  }
  // Removing a selection is a change even when nothing could be inserted.
  if (fits > 0 || replaced) changed();
}

namespace {
/// Clipboard text as one line: line breaks and tabs become spaces, a trailing break goes.
std::string asOneLine(std::string pasted) {
  while (!pasted.empty() && (pasted.back() == '\n' || pasted.back() == '\r')) pasted.pop_back();
  // Replaced one for one, so a "\r\n" inside the text leaves two spaces.
  for (char& c : pasted)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return utf8::sanitize(pasted);
}
}  // namespace

// Selecting leaves the anchor where it is, so the range grows or shrinks from there.
void InputField::moveCaret(std::size_t to, bool select) {
  if (select) caret_ = to;
  else collapseTo(to);
}

void InputField::copySelection(Input* input) const {
  const auto [from, to] = selection();
  if (input && from != to) input->setClipboardText(text.substr(from, to - from));
}

// Needs e.key to be set. True means the key ends the editing, and applyEdits then skips the
// remaining edits.
bool InputField::applyKey(const TextEdit& e, Input* input) {
  const std::size_t at = caretPosition();
  const auto [from, to] = selection();
  switch (*e.key) {
    case Key::Return:
    case Key::KeypadEnter: submitted_.call(text); return true;
    case Key::Escape: return true;
    case Key::Backspace:
    case Key::Delete: {
      if (readOnly) break;
      const bool back = *e.key == Key::Backspace;
      // A selection goes as a whole with either key. Without one, a single character goes,
      // whatever its length in bytes.
      if (eraseSelection()) {
        changed();
      } else if (back ? at > 0 : at < text.size()) {
        const std::size_t a = back ? utf8::previous(text, at) : at, b = back ? at : utf8::next(text, at);
        text.erase(a, b - a);
        collapseTo(a);
        changed();
      }
      break;
    }
    // Without Shift, an arrow key collapses a selection to its own side: for 2 to 5, Left goes to
    // 2 and Right to 5.
    case Key::Left: moveCaret(!e.shift && from != to ? from : utf8::previous(text, at), e.shift); break;
    case Key::Right: moveCaret(!e.shift && from != to ? to : utf8::next(text, at), e.shift); break;
    case Key::Home: moveCaret(0, e.shift); break;
    case Key::End: moveCaret(text.size(), e.shift); break;
    // Letters that arrive as keys are shortcuts; typed letters come as text with no key.
    case Key::A:
      anchor_ = 0;
      caret_ = text.size();
      break;
    case Key::C: copySelection(input); break;
    case Key::X:  // a read-only field copies
      copySelection(input);
      // Without an input there is no clipboard to hold the text, so nothing is erased.
      if (!readOnly && input && eraseSelection()) changed();
      break;
    case Key::V:
      if (!readOnly && input) insert(asOneLine(input->clipboardText()));
      break;
    default: break;
  }
  return false;
}

bool InputField::applyEdits(const std::vector<TextEdit>& edits, double t, Input* input) {
  for (const TextEdit& e : edits) {
    // Restarting the blink keeps the caret visible while typing or moving.
    blinkStart_ = t;
    if (!e.key) {
      if (!readOnly) insert(e.text);
    } else if (applyKey(e, input)) {
      return true;
    }
  }
  return false;
}

void InputField::refreshVisuals() {
  if (Text* shown = textComponent.get()) {
    if (shown->text != text) shown->text = text;
    shown->richText = false;  // typed '<' and '>' are text, not markup
  }
  // The hint shows only while the field is empty, and is switched only when its state differs.
  if (Text* hint = placeholder.get(); hint && hint->enabled() != text.empty()) hint->setEnabled(text.empty());
}

}  // namespace pz
