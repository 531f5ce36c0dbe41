/*
 * Holds one size factor for the whole process, limited when set.
 */
#include "platform/ui/interface_scale.h"

#include <algorithm>
#include <cmath>

namespace village {
namespace {

float factor_ = 1;

}  // namespace

float InterfaceScale::get() {
    return factor_;
}

void InterfaceScale::set(float factor) {
    // NaN is caught first because clamp would let it through.
    factor_ = std::isnan(factor) ? 1 : std::clamp(factor, 1.0f, kLargest);
}

}  // namespace village
