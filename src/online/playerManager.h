#pragma once
// The match scene's go-between for the two networked player objects: it learns which one is the
// local player's, wires both into the scene once both exist (templates, buttons, cooldown images,
// labels, homes, safe places, defenders, the ledger, the coin shop and the boost panel), forwards
// the player's buttons to the local object, turns death reports into death calls on the right hub
// and shows the win screen when the opponent's object is gone.

#include <array>
#include <string>
#include <vector>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace village {

class colletion;
class health;
class newArcher;
class powerManageMul;
class special;
class spondAllMul;

class playerManager : public Behaviour {
    VILLAGE_BEHAVIOUR(playerManager)
  public:
    using Pair = std::array<Ref<GameObject>, 2>;  // [0] the local village's, [1] the remote one's

    Ref<village::special> special;
    Ref<GameObject> localPlayer;  // written by the hubs when they start
    Ref<GameObject> otherPlayer;
    Pair tree, miner, farmer, sword, archer, spear, catapult;
    Ref<GameObject> treebtn, minerbtn, farmerbtn, swordbtn, archerbtn, spearbtn, catapulbtn;
    Ref<Image> treeimg, minerimg, farmerimg, swordimg, archerimg, spearimg, catapultimg;
    Ref<Text> treetxt, minertxt, farmertxt, swordtxt, archertxt, speartxt, catapulttxt;
    Ref<GameObject> parenttarnsform;
    Ref<village::colletion> colletion;
    Pair safePlace;
    std::vector<Ref<newArcher>> local, enemy;
    Ref<spondAllMul> localspond;
    Ref<GameObject> winMenu, defetemenu;
    std::array<Ref<health>, 4> homeHealth;  // [0], [1] the local homes; [2], [3] the remote ones
    Ref<village::powerManageMul> powerManageMul;

    void update() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void spond(const std::string& a);
    void remove(const std::string& a);
    void fightAll();
    void stopFightAll();
    void backPeople();
    void normalPeople();
    void leaveGame();

    void playerDead(const std::string& s);
    void enemyDead(const std::string& s);

    bool wired() const { return set; }
    spondAllMul* remoteHub() const;
    // What a unit of the remote village (`remoteUnit`) or of the local one fights: the other
    // village's units, null while that player object is missing.
    const std::vector<Ref<GameObject>>* opposingPeople(bool remoteUnit) const;
    // The other village is in retreat.
    bool opposingRetreat(bool remoteUnit) const;
    bool remoteRetreat() const { return opposingRetreat(false); }

  private:
    void FindLocalTank();
    void setPlayer();

    bool set = false;
    bool isother = false;
};

}  // namespace village
