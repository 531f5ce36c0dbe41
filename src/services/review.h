#pragma once
// The rate button: runs the store's in-app review flow and pays 20 gems the first time it
// completes without error, once per install.

#include "platform/scene/behaviour.h"

namespace village {

class colletion;

class review : public Behaviour {
    VILLAGE_BEHAVIOUR(review)
  public:
    static constexpr int kReward = 20;

    Ref<village::colletion> colletion;  // set in the scene

    void requestFunction();
    Routine requireRate();

    void visit(Fields& f) override;
    void operations(Operations& ops) override;

  private:
    bool running_ = false;  // a second press while the dialog is up starts no second flow
};

}  // namespace village
