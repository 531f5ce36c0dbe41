#pragma once
// The exchange button of the upgrade screen: one upgrade point for ten gems.

#include "platform/scene/behaviour.h"

namespace village {

class colletion;
class iapPanel;

class getUpgrade : public Behaviour {
    VILLAGE_BEHAVIOUR(getUpgrade)
  public:
    static constexpr int kPrice = 10;  // gems

    Ref<village::colletion> colletion;
    Ref<village::iapPanel> iapPanel;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void get();
};

}  // namespace village
