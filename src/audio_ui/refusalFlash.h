#pragma once
// The answer to a purchase that cannot be paid: a short buzz and the counters that fell short
// flashing red for a moment, with no words. A unit the ledger cannot pay flashes the resources
// it lacks, or the people counter when the village is full; a coin offer flashes the wallet.
// The flash runs on the real clock, so it shows while the shop holds the game still.

#include <array>
#include <string_view>

#include "platform/scene/behaviour.h"

namespace village {

class Text;
class audioManage;
class colletion;
class spond;

class refusalFlash : public Behaviour {
    VILLAGE_BEHAVIOUR(refusalFlash)
  public:
    enum Counter { Food, Wood, Stone, People, Coins, Gems, kCounters };
    static constexpr float kSeconds = 0.9f;          // real seconds a flash lasts
    static constexpr float kPulsesPerSecond = 5.0f;  // red and back, this often

    std::array<Ref<Text>, kCounters> counters;  // the HUD's labels, in Counter order
    Ref<village::colletion> colletion;          // found at start
    Ref<village::audioManage> audioManage;      // found at start

    void start() override;
    void update() override;
    void visit(Fields& f) override;

    // Flashes what the spawner's purchase lacked and buzzes.
    void refuse(const spond& s);
    // Flashes one counter by its name ("food", "wood", "stone", "people", "coins", "gems").
    void refuse(std::string_view counter);
    // Real seconds left of a counter's flash; 0 when it shows its usual colour.
    float flashLeft(Counter c) const;

  private:
    void flash(Counter c);
    void buzz();

    std::array<float, kCounters> until_{};      // real-clock end of each flash
    std::array<Color, kCounters> restColor_{};  // each label's colour and size outside a flash
    std::array<int, kCounters> restSize_{};
    std::array<bool, kCounters> flashing_{};
};

}  // namespace village
