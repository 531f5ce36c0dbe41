#pragma once
// The first game's hints on screen: an arrow bobbing beside the real control a hint is about,
// a card with its caption, NEXT where there is nothing else to do, and SKIP. It watches the
// level rather than being told (a waiting count that rises is a purchase, the retreat's flag
// is the RETREAT order, a raider past the fields is a raid), feeds that to its sequence, and
// keeps "hintsSeen" once the sequence is through or skipped, or the level is over. The game
// runs on underneath: the hints never stop it or take a press meant for the level.

#include <array>

#include "audio_ui/hintSequence.h"
#include "platform/scene/behaviour.h"

namespace village {

class Button;
class Image;
class Panel;
class Text;
class back;
class levelManage;
class spondAll;
class spondenemy;

class hintOverlay : public Behaviour {
    VILLAGE_BEHAVIOUR(hintOverlay)
  public:
    static constexpr float kBobPixels = 16;      // reference pixels the arrow swings
    static constexpr float kBobsPerSecond = 1.4f;  // real clock
    static constexpr float kFrameWidth = 8;        // reference pixels

    Ref<village::spondAll> hub;
    Ref<village::back> retreat;
    Ref<village::spondenemy> army;
    Ref<village::levelManage> level;
    Ref<GameObject> card;  // shown while a hint is: the arrow, the caption panel and its buttons
    Ref<Image> arrowDown, arrowRight;  // one shows, by where the control stands
    std::array<Ref<Panel>, 4> frame;   // a lit frame around the control: top, bottom, left, right
    Ref<Panel> panel;
    Ref<Text> caption;
    Ref<Button> next;
    Ref<Button> skipButton;
    int armyReady = 5;      // fighters standing that make an attack worth it
    float raidLine = -8;    // world x: a raider left of it is among the fields
    hintSequence sequence;  // set by the builder from the hints file

    void start() override;
    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void nextHint();
    void skip();
    // The hint on screen, or null.
    const Hint* shown() const;

  private:
    void watch();
    void place(const Hint& hint);
    void finish();

    std::array<int, 7> waiting_{};  // each spawner's waiting count, as last seen
    bool wasBack_ = false, wasAttacking_ = false, wasRaided_ = false, wasReady_ = false;
    bool over_ = false;
};

}  // namespace village
