#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace village {

float Slider::normalizedValue() const {
    const float span = maxValue - minValue;
    if (!(span > 0) || std::isnan(value)) return 0;  // an empty or reversed range draws empty
    return std::clamp((value - minValue) / span, 0.0f, 1.0f);
}

}  // namespace village
