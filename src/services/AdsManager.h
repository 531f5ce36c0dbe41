#pragma once
// The single advert manager. It survives scene loads, so the behaviours of each scene register
// themselves with it when they start and a reward is credited to the scene it arrives in.

#include <string>

#include "platform/scene/behaviour.h"
#include "platform/scene/game_object.h"
#include "platform/services/video_ad_service.h"

namespace village {

class colletion;
class doubleReward;
class mainMenu;
class wheelSpin;
struct DeploymentSettings;

class AdsManager : public Behaviour, public VideoAdListener {
    VILLAGE_BEHAVIOUR(AdsManager)
  public:
    std::string palcement = "rewardedVideo";
    Ref<village::colletion> colletion;  // the current scene's ledger; it registers itself
    Ref<village::mainMenu> mainMenu;    // the in-level menu; it registers itself
    Ref<GameObject> x2coin;             // the win screen's double-coins button
    Ref<village::doubleReward> doubleReward;  // the menu's doubling panel; it registers itself
    Ref<village::wheelSpin> wheel;            // the menu's reward wheel; it registers itself

    // The one manager that lives on; a later copy removes itself when created.
    static AdsManager* instance;

    // The video-ad service adverts come from; none installed means no advert is ever ready.
    static void setService(VideoAdService* service);
    static VideoAdService* service();
    // The service's game id and test mode; the local values until one is installed.
    static void setDeployment(const DeploymentSettings& settings);

    void awake() override;
    void start() override;
    void onDestroy() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void showAd(const std::string& p);

    void onAdReady(const std::string& placement) override;
    void onAdError(const std::string& message) override;
    void onAdStarted(const std::string& placement) override;
    // Pays the placement's reward for a finished or a skipped advert; a failed one pays nothing.
    void onAdFinished(const std::string& placement, ShowResult result) override;

  private:
    bool listening_ = false;  // registered with the service (the surviving manager only)
};

}  // namespace village
