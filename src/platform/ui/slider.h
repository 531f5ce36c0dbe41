#pragma once
// A progress bar or slider between minValue and maxValue.

#include "platform/ui/widget.h"

namespace village {

class Slider : public Widget {
    VILLAGE_BEHAVIOUR(Slider)
  public:
    WidgetKind widgetKind() const override { return WidgetKind::Slider; }
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    Color fillColor;
    Color backgroundColor{0.2f, 0.2f, 0.2f, 1};
    // A bar in the field (no rectangle) fills from red when empty to green when full, as health
    // reads; false fills it in fillColor, for bars that measure something else.
    bool valueColors = true;

    // How full the bar is drawn, 0 to 1, whatever was written into `value`.
    float normalizedValue() const;

    void visit(Fields& f) override {
        visitRect(f);
        f("value", value);
        f("minValue", minValue);
        f("maxValue", maxValue);
        f("fillColor", fillColor);
        f("backgroundColor", backgroundColor);
        f("valueColors", valueColors);
    }
};

}  // namespace village
