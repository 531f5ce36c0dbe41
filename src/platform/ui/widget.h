#pragma once
// The common part of every interface widget: its rectangle in the reference layout. Widgets are
// behaviours on scene objects, so showing or hiding the object shows or hides the widget.

#include "platform/scene/behaviour.h"
#include "platform/ui/rect_layout.h"

namespace village {

class Widget : public Behaviour {
  public:
    RectLayout rect;

    void visit(Fields& f) override { visitRect(f); }

  protected:
    void visitRect(Fields& f) {
        f("rect.position", rect.position);
        f("rect.size", rect.size);
    }
};

}  // namespace village
