#pragma once
// What the time-of-day driver feeds: anything that takes a colour from a time of day.

namespace village {

class ColorSetterInterface {
  public:
    virtual ~ColorSetterInterface() = default;
    virtual void Refresh() = 0;
    virtual void SetColor(float time) = 0;
};

}  // namespace village
