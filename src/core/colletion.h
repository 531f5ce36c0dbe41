#pragma once
// The scene's one ledger: the gathered resources and the population, which live with the scene,
// and the wallet and stored speed boosts, which are saved at every change. Every balance changes
// through these operations only; a removal that would go below zero, or a population past the cap,
// is refused whole and silently.

#include "platform/scene/behaviour.h"
#include "platform/ui/text.h"

namespace village {

class AdsManager;
class audioManage;

class colletion : public Behaviour {
    VILLAGE_BEHAVIOUR(colletion)
  public:
    static constexpr int kMaxWorkers = 50;

    float rock = 0;
    float wood = 0;
    float coin = 0;
    float food = 0;
    int workers = 0;  // population: every unit bought from a spawner, fighters included
    int gems = 0;
    int upgrade = 0;
    int farmerspeed = 0;
    int treespeed = 0;
    int minerspeed = 0;
    int swordspeed = 0;
    int archerspeed = 0;
    int spearspeed = 0;
    int catspeed = 0;
    int spondspeed = 0;
    Ref<Text> coinTxt, rockTxt, woodTxt, foodTxt, workersTxt, gemsTxt, upgradeTxt;
    Ref<village::AdsManager> ads;
    Ref<village::audioManage> audioManage;
    bool multiply = false;  // an online-match scene: both villages start with six people

    void start() override;
    void visit(Fields& f) override;

    void addWokers(int i);
    void removeWokers(int i);
    void addRock(float i);
    void removeRock(float i);
    void addWood(float i);
    void removeWood(float i);
    void addFood(float i);
    void removefood(float i);
    void addCoin(float i);
    void removeCoin(float i);
    void addGems(int i);
    void removeGems(int i);
    void addUpgrade(int i);
    void removeUpgrade(int i);

    void addFarmerSpeed(int i);
    void removeFarmerspeed(int i);
    void addTreespeed(int i);
    void removetreespeed(int i);
    void addMinerspeed(int i);
    void removeminerspeed(int i);
    void addSwordspeed(int i);
    void removeswordspeed(int i);
    void addArcherspeed(int i);
    void removearcherspeed(int i);
    void addSpearspeed(int i);
    void removespearspeed(int i);
    void addCatspeed(int i);
    void removecatspeed(int i);
    void addspondSpeed(int i);
    void removeSpondspeed(int i);

    float getTreespeed() const { return static_cast<float>(treespeed); }
    float getFarmerspeed() const { return static_cast<float>(farmerspeed); }
    float getMinerspeed() const { return static_cast<float>(minerspeed); }
    float getSwordspeed() const { return static_cast<float>(swordspeed); }
    float getArcherspeed() const { return static_cast<float>(archerspeed); }
    float getSpearspeed() const { return static_cast<float>(spearspeed); }
    float getCatspeed() const { return static_cast<float>(catspeed); }
    float getspondSpeed() const { return static_cast<float>(spondspeed); }
    float getRock() const { return rock; }
    float getWood() const { return wood; }
    float getFood() const { return food; }
    float getCoin() const { return coin; }
    int getGems() const { return gems; }
    int getUpgrade() const { return upgrade; }
    int getWorkers() const { return workers; }

  private:
    void play(const char* soundName);
    void showAll();
    void showWorkers();
    void showCoin();
    void showGems();
    void showUpgrade();
    void addSpeed(int& count, const char* key, int i);
    void removeSpeed(int& count, const char* key, int i);
};

// The whole-number part of a balance, as the labels show it and the store keeps coins; values
// beyond the integer range stop at its ends.
int wholePart(float v);

}  // namespace village
