#pragma once
// Hit points of a unit or a home, its health bar shown for a few seconds after each hit and for
// as long as it stays wounded, and the one-time death sequence. The death animation's last event
// hides the object (deadBody), which is how everything else notices the death.

#include <string>

#include "platform/animation/animator.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/slider.h"

namespace village {

class colletion;
class dualModeManage;
class playerManager;

class health : public Behaviour {
    VILLAGE_BEHAVIOUR(health)
  public:
    float healthAmount = 100;
    Ref<village::colletion> colletion;  // found at start
    bool dead = false;
    bool isEnemy = false;  // its death counts as a kill
    float starttime = 0;   // scaled-clock seconds of the last hit
    Ref<Slider> slider;    // the health bar
    Ref<GameObject> sliderObj;
    float duration = 5;  // seconds of play the bar stays up after a hit
    bool show = false;
    Ref<Animator> animator;  // found at start
    bool ishome = false;
    bool muiltyplayer = false;  // an online-match unit: its death leaves the ledger alone
    bool dualmode = false;
    Ref<village::dualModeManage> dualModeManage;
    Ref<village::playerManager> playerManager;
    std::string indexPlayer;
    bool player = false;
    bool other = false;

    void start() override;
    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void removeHealth(float i);
    void setMaxHealth();
    Routine sethelth();
    void deadBody();
    // Alive and below the full bar.
    bool hurt() const;

  private:
    void showBar(bool on);
    // hurt(), read again only when the amount has changed since or the bar's top may have.
    bool stillHurt();
    // What the updates last decided for the bar, so that a bar whose inputs stand still is
    // neither looked at nor set again every frame. Only this class shows and hides the bar and
    // sets its top. A copy decides afresh.
    struct Decided {
        Decided() = default;
        Decided(const Decided&) {}
        Decided& operator=(const Decided&) { return *this; }
        int bar = -1;  // shown (1) or hidden (0) last; -1: not yet
        bool hurtKnown = false;
        bool hurt = false;
        float hurtAt = 0;  // healthAmount when `hurt` was read
    };
    Decided decided_;
};

}  // namespace village
