#pragma once
// One sprite part that changes with the skin: entry i of `allskin` is its sprite for skin i.
// Used on the shop's preview figure and on the unit templates of the levels.

#include <string>
#include <vector>

#include "platform/render/sprite_renderer.h"

namespace village {

class skintype : public Behaviour {
    VILLAGE_BEHAVIOUR(skintype)
  public:
    Ref<SpriteRenderer> sprite;  // this object's renderer; taken at start when the scene left it
    std::vector<std::string> allskin;
    int index = 0;

    void start() override;
    void visit(Fields& f) override;

    // Shows skin i; an index without a sprite shows the plain look (entry 0).
    void changeSkin(int i);
    void change(const std::string& sp);
};

}  // namespace village
