#pragma once
// A button's advert request: forwards its placement (set in the scene) to the advert manager
// that lives across scenes.

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class AdsManager;

class showAds : public Behaviour {
    VILLAGE_BEHAVIOUR(showAds)
  public:
    Ref<AdsManager> ads;  // found when it starts

    void start() override;
    void showAd(const std::string& ad);
    void visit(Fields& f) override;
    void operations(Operations& ops) override;
};

}  // namespace village
