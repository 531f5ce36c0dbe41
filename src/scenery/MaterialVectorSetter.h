#pragma once
// Feeds a material vector property with the object's world position each frame (a light's
// position for the shading of the scenery around it).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/material.h"
#include "platform/scene/behaviour.h"

namespace village {

class MaterialVectorSetter : public Behaviour {
    VILLAGE_BEHAVIOUR(MaterialVectorSetter)
  public:
    std::string valueName;
    std::vector<std::shared_ptr<Material>> materials;

    void update() override;
    void visit(Fields& f) override { f("valueName", valueName); }
};

}  // namespace village
