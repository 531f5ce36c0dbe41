#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace village {

float Image::drawnFill() const {
    if (fillMethod == FillMethod::None) return 1;
    return std::isnan(fillAmount) ? 0.0f : std::clamp(fillAmount, 0.0f, 1.0f);
}

void Image::visit(Fields& f) {
    visitRect(f);
    f("sprite", sprite);
    f("color", color);
    f("fillMethod", fillMethod);
    f("fillAmount", fillAmount);
    // Listed so scenes can build an image switched off and dumps show the state.
    bool on = enabled();
    f("enabled", on);
    if (on != enabled()) setEnabled(on);
}

}  // namespace village
