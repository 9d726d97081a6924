/*
 * Enters the widget types in the global component registry under string names, and attaches to
 * some of them the methods that can be looked up by name. The strings are independent of the C++
 * identifiers, so renaming a class or method leaves its registered name as it was.
 */
#include "engine/ui/register.h"

#include "engine/core/registry.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/demo/widget_demo.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/vertical_layout_group.h"

namespace pz {

void registerUiComponents() {
  auto& r = ComponentRegistry::global();
  r.add<Canvas>("Canvas");
  r.add<RectTransform>("RectTransform");
  r.add<Text>("Text").method("setText", &Text::setText);
  r.add<Image>("Image");
  r.add<Button>("Button").method("click", &Button::click);
  r.add<Toggle>("Toggle").method("setIsOn", &Toggle::setIsOn);
  r.add<Slider>("Slider").method("setValue", &Slider::setValue);
  // setTextWithoutNotify is not listed here, so the text method registered for this type is the
  // one that notifies.
  r.add<InputField>("InputField")
      .method("setText", &InputField::setText)
      .method("setReadOnly", &InputField::setReadOnly)
      .method("activateInputField", &InputField::activateInputField)
      .method("deactivateInputField", &InputField::deactivateInputField);
  r.add<VerticalLayoutGroup>("VerticalLayoutGroup");
  // The argument types differ by method: none, bool, float and string, in this order.
  r.add<WidgetDemo>("WidgetDemo")
      .method("sayHello", &WidgetDemo::sayHello)
      .method("setSound", &WidgetDemo::setSound)
      .method("setVolume", &WidgetDemo::setVolume)
      .method("setName", &WidgetDemo::setName);
}

}  // namespace pz
