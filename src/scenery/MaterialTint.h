#pragma once
// Shows a material's colour: each frame, after the colour setters ran, the object's sprite (and
// its camera's background, for a sky) take the colour property `colorName` of `material`.

#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/scene/behaviour.h"

namespace village {

class MaterialTint : public Behaviour {
    VILLAGE_BEHAVIOUR(MaterialTint)
  public:
    std::shared_ptr<Material> material;  // shared with the setters that colour it
    std::string colorName = "_Color";

    void lateUpdate() override;
    void visit(Fields& f) override { f("colorName", colorName); }
};

}  // namespace village
