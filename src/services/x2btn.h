#pragma once
// The win screen's double-coins button: hands itself to the advert manager when it starts, so the
// doubling advert can hide it once it has paid.

#include "platform/scene/behaviour.h"

namespace village {

class AdsManager;

class x2btn : public Behaviour {
    VILLAGE_BEHAVIOUR(x2btn)
  public:
    Ref<AdsManager> ads;

    void start() override;
    void visit(Fields& f) override;
};

}  // namespace village
