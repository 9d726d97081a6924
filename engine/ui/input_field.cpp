#include "engine/ui/input_field.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/input/utf8.h"
#include "engine/ui/bindings.h"
#include "engine/ui/ui_system.h"

namespace pz {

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

void InputField::setCaretPosition(std::size_t bytes) {
  bytes = std::min(bytes, text.size());
  while (bytes > 0 && bytes < text.size() && utf8::sequenceLength(text, bytes) == 0) --bytes;
  collapseTo(bytes);
}

std::pair<std::size_t, std::size_t> InputField::selection() const {
  const std::size_t a = std::min(anchor_, text.size()), c = caretPosition();
  return {std::min(a, c), std::max(a, c)};
}

bool InputField::eraseSelection() {
  const auto [from, to] = selection();
  if (from == to) return false;
  text.erase(from, to - from);
  collapseTo(from);
  return true;
}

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
  engine().get<UISystem>()->setFocus(nullptr);
}

void InputField::pointerDown(const PointerEvent& e) {
  if (isInteractable()) e.ui.setFocus(this);
}

void InputField::focusGained(double t) {
  caret_ = text.size();
  anchor_ = onFocusSelectAll ? 0 : caret_;
  blinkStart_ = t;
}

void InputField::focusLost() {
  collapseTo(caretPosition());
  invokeBindings(onEndEdit, text);
  ended_.call(text);
}

void InputField::insert(std::string_view utf8Text) {
  // One notification per character, as if each were typed on its own; the first character
  // replaces the selection.
  bool replaced = false;
  for (std::size_t i = 0; i < utf8Text.size();) {
    const std::size_t n = utf8::next(utf8Text, i) - i;
    replaced = eraseSelection() || replaced;
    if (characterLimit > 0 && utf8::length(text) >= static_cast<std::size_t>(characterLimit)) break;
    const std::size_t at = caretPosition();
    text.insert(at, utf8Text.substr(i, n));
    collapseTo(at + n);
    i += n;
    replaced = false;
    changed();
  }
  if (replaced) changed();  // the selection went but nothing fitted in its place
}

bool InputField::applyEdits(const std::vector<TextEdit>& edits, double t) {
  bool end = false;
  for (const TextEdit& e : edits) {
    if (end) break;
    if (!e.key) {
      if (!readOnly) insert(e.text);
      blinkStart_ = t;
      continue;
    }
    const std::size_t at = caretPosition();
    switch (*e.key) {
      case Key::Return: case Key::KeypadEnter: case Key::Escape:
        end = true;
        break;
      case Key::Backspace:
        if (readOnly) break;
        if (eraseSelection()) {
          changed();
        } else if (at > 0) {
          const std::size_t from = utf8::previous(text, at);
          text.erase(from, at - from);
          collapseTo(from);
          changed();
        }
        break;
      case Key::Delete:
        if (readOnly) break;
        if (eraseSelection()) {
          changed();
        } else if (at < text.size()) {
          text.erase(at, utf8::next(text, at) - at);
          changed();
        }
        break;
      case Key::Left: {
        const auto [from, to] = selection();
        collapseTo(from != to ? from : utf8::previous(text, at));
        break;
      }
      case Key::Right: {
        const auto [from, to] = selection();
        collapseTo(from != to ? to : utf8::next(text, at));
        break;
      }
      case Key::Home: collapseTo(0); break;
      case Key::End: collapseTo(text.size()); break;
      default: break;
    }
    blinkStart_ = t;
  }
  return end;
}

void InputField::refreshVisuals() {
  if (Text* shown = textComponent.get()) {
    if (shown->text != text) shown->text = text;
    shown->richText = false;  // typed '<' and '>' are text, not markup
  }
  if (Text* hint = placeholder.get(); hint && hint->enabled() != text.empty()) hint->setEnabled(text.empty());
}

}  // namespace pz
