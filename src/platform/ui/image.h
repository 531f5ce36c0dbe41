#pragma once
// A picture drawn from a named sprite, tinted by `color`. An image can be shown partly filled:
// cool-down buttons empty horizontally or like a clock hand (radial). Whether it draws at all is
// the behaviour's enabled flag (setEnabled), apart from its object being shown.

#include <string>

#include "platform/ui/widget.h"

namespace village {

enum class FillMethod { None, Horizontal, Radial };

class Image : public Widget {
    VILLAGE_BEHAVIOUR(Image)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::Image; }
    std::string sprite;
    Color color;
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // share drawn, 0 to 1; ignored when `fillMethod` is None

    // The share the renderer draws: the whole picture unless filled, else fillAmount in [0, 1].
    float drawnFill() const;

    void visit(Fields& f) override;
};

}  // namespace village
