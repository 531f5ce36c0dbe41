#pragma once
// A picture from a texture made at run time (a downloaded icon, a rendered view), by its id in
// the renderer's texture cache; 0 is no texture.

#include "platform/ui/widget.h"

namespace village {

class RawImage : public Widget {
    VILLAGE_BEHAVIOUR(RawImage)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::RawImage; }
    int texture = 0;
    Color color;

    void visit(Fields& f) override {
        visitRect(f);
        f("texture", texture);
        f("color", color);
    }
};

}  // namespace village
