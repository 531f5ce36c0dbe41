#pragma once
// Colours materials by the time of day: the colour property `colorName` of every material takes
// the gradient's colour at the driver's time. Materials are shared records: whatever draws with
// one sees the change.

#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/scene/behaviour.h"
#include "scenery/ColorSetterInterface.h"

namespace village {

class MaterialColorSetter : public Behaviour, public ColorSetterInterface {
    VILLAGE_BEHAVIOUR(MaterialColorSetter)
  public:
    Gradient gradient;
    std::string colorName;
    std::vector<std::shared_ptr<Material>> materials;  // shared with their users, not copied

    void Refresh() override {}
    void SetColor(float time) override;

    void visit(Fields& f) override { f("colorName", colorName); }
};

// Takes a gradient and does nothing with it: a light whose colour no one reads.
class LightColorSetter : public Behaviour, public ColorSetterInterface {
    VILLAGE_BEHAVIOUR(LightColorSetter)
  public:
    Gradient gradient;

    void Refresh() override {}
    void SetColor(float) override {}
};

}  // namespace village
