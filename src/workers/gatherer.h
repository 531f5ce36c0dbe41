#pragma once
// What the three gatherers share: choose an open node of their kind, walk to one of its two work
// spots, work it stroke by stroke (the "work" animation calls work() and checkAmount()), walk
// home with a full bag, pay it into the ledger and go back, for as long as they live. While the
// player steers one it gathers only at a node it touches and pays in when it touches a home.

#include <string>

#include "platform/animation/animator.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/slider.h"
#include "workers/movement.h"
#include "workers/resource_node.h"

namespace village {

class colletion;
class controler;
class dualModeManage;
class playerControler;

class Gatherer : public Behaviour {
  public:
    Ref<village::movement> movement;
    Vec2 adj;                           // the work spot, from the node's position
    std::string state = "work";         // "work": at or going to the node; "home": going to deliver
    float maxAmount = 200;              // bag size
    float rate = 0.25f;                 // each stroke gathers rate × 200
    float amount = 0;                   // the load in the bag
    Ref<village::colletion> colletion;  // found at start
    bool isSafe = false;                // the village has retreated: hold still
    RoutineHandle co;                   // this gatherer's own walk
    bool dualmood = false;
    Ref<village::dualModeManage> dualModeManage;
    Ref<Animator> animator;  // found at start
    bool controlset = false;
    bool isControl = false;  // the player is steering it
    Ref<village::controler> controler;
    Ref<village::playerControler> playerControler;
    bool trgTree = false;  // while steered: touching a node of its kind
    Ref<GameObject> tTree;
    Ref<Slider> slider;  // optional: the load while steered
    Ref<GameObject> con;

    void start() override;
    void update() override;
    void onTap() override;
    void onTriggerEnter(GameObject& other) override;
    void onTriggerStay(GameObject& other) override;
    void onTriggerExit(GameObject& other) override;
    void operations(Operations& ops) override;

    void setNew();
    void work();
    void checkAmount();
    void disableControl();

  protected:
    // The kind's table: its nodes, its current node, the tag of its nodes, its ledger payment and
    // its right-hand-village flag.
    virtual std::size_t nodeCount() const = 0;
    virtual ResourceNode* nodeAt(std::size_t i) const = 0;
    virtual Ref<GameObject>& currentNode() = 0;
    virtual const char* nodeTag() const = 0;
    virtual void payLedger(village::colletion& ledger, float load) = 0;
    virtual void payDuel(village::dualModeManage& duel, float load) = 0;
    virtual void handTo(village::playerControler& selector) = 0;
    virtual bool rightHand() const = 0;
    // The spot for the n-th registered gatherer, before the right-hand mirroring.
    virtual Vec2 spot(int n) const = 0;

    void visitFirst(Fields& f);
    void visitRest(Fields& f);

  private:
    void payIn();
    void stopWalk();
    void showSlider(bool on);
    void setSlider(float v);
    void setWork(bool on);
    void touching(GameObject& other);
};

}  // namespace village
