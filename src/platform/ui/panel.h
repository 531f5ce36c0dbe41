#pragma once
// A plain rectangle behind other widgets: a screen's background or a dialog's frame.

#include "platform/ui/widget.h"

namespace village {

class Panel : public Widget {
    VILLAGE_BEHAVIOUR(Panel)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::Panel; }
    Color color{0, 0, 0, 0.6f};

    void visit(Fields& f) override {
        visitRect(f);
        f("color", color);
    }
};

}  // namespace village
