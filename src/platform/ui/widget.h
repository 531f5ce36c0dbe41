#pragma once
// The common part of every interface widget: its rectangle in the reference layout. Widgets are
// behaviours on scene objects, so showing or hiding the object shows or hides the widget.

#include "platform/scene/behaviour.h"
#include "platform/ui/rect_layout.h"

namespace village {

// What a widget is drawn as. The window tells the kinds apart with one call a widget rather than
// a type test for each kind, every frame.
enum class WidgetKind {
    Panel,
    Image,
    RawImage,
    Slider,
    TextField,
    ValueSlider,
    Joystick,
    Button,
    Text
};

class Widget : public Behaviour {
  public:
    RectLayout rect;

    virtual WidgetKind widgetKind() const = 0;

    void visit(Fields& f) override { visitRect(f); }

  protected:
    void visitRect(Fields& f) {
        f("rect.position", rect.position);
        f("rect.size", rect.size);
    }
};

}  // namespace village
