#pragma once
// The outside-link buttons: the maker's store page, the game's own page and five social pages,
// each opened in the system browser from the address the deployment gives it.

#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class link : public Behaviour {
    VILLAGE_BEHAVIOUR(link)
  public:
    void playStore();
    void RateGame();
    void Facebook();
    void Instagram();
    void Linkdin();
    void twitter();
    void Youtube();

    void operations(Operations& ops) override;

    // The operations in the order the buttons stand.
    static constexpr const char* kNames[] = {"playStore", "RateGame", "Facebook", "Instagram",
                                             "Linkdin",   "twitter",  "Youtube"};

  private:
    void open(const char* name);
};

}  // namespace village
