/*
 * Steers play around a level: pausing, resuming, restarting, leaving, and settling a win or a
 * defeat. The pause, win and defeat panels hold the game at time scale 0, so the methods that
 * leave a level restore kPlaySpeed before they load a scene. A win first advances the stored level
 * and then pays into the scene's colletion, so the scene that nextLevel loads finds the new number
 * in the store.
 */
#include "core/mainMenu.h"

#include "core/colletion.h"
#include "core/keys.h"
#include "core/load.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/operations.h"
#include "platform/settings/settings.h"
#include "services/AdsManager.h"
#include "services/PlayGamesController.h"

namespace village {
namespace {

void setShown(const Ref<GameObject>& obj, bool shown) {
    if (GameObject* o = obj.get()) o->setActive(shown);
}

void show(const Ref<Text>& label, const std::string& s) {
    if (Text* t = label.get()) t->text = s;
}

}  // namespace

void mainMenu::start() {
    timescale = kPlaySpeed;
    engine().requestResolution(1920, 1080, true);
    engine().setTargetFrameRate(60);
    ads = findFirst<village::AdsManager>();
    // Gives the adverts object a way back to this scene's menu.
    if (ads) ads->mainMenu = this;
    colletion = findFirst<village::colletion>();
    // setLevel must choose its key by the same flag, or a duel win would be saved over the
    // campaign's progress.
    level = keys::get(engine().settings(), dualmood ? keys::duallevel : keys::level);
}

void mainMenu::loadBehindScreen(int buildIndex) {
    if (village::load* l = load.get()) {
        // loadasy takes the scene index unchanged, whereas levelLoad would add one to it.
        l->loadasy(buildIndex);
    } else {
        debugLog("menu has no loading screen for scene " + std::to_string(buildIndex));
    }
}

// The argument is one less than the scene index, so loadLevel(2) loads scene 3.
void mainMenu::loadLevel(int i) {
    engine().time().setTimeScale(kPlaySpeed);
    loadBehindScreen(i + 1);
}

void mainMenu::pauseGame() {
    // A second pause must not remember the paused scale of 0.
    if (engine().time().timeScale() != 0) timescale = engine().time().timeScale();
    setShown(pauseMenu, true);
    engine().time().setTimeScale(0);
}

void mainMenu::resumeGame() {
    setShown(pauseMenu, false);
    // Returns to the speed in force when the pause began, such as the 1.5 that levelManage sets,
    // and not to a fixed one.
    engine().time().setTimeScale(timescale);
}

void mainMenu::restartGame() {
    engine().time().setTimeScale(kPlaySpeed);
    loadBehindScreen(engine().activeSceneIndex());
}

// Posts the level just won before moving on: winning level 4 posts 4 and stores 5.
void mainMenu::setLevel() {
    PlayGamesController::PostToLeaderboard(level);
    level += 1;
    keys::set(engine().settings(), dualmood ? keys::duallevel : keys::level, level);
}

void mainMenu::Quit() {
    engine().time().setTimeScale(kPlaySpeed);
    // Scene 1 is the main menu, the same index that firstScene boots into; this load goes straight
    // to the loader without the loading screen.
    engine().loader().load(1);
}

void mainMenu::winGame() {
    // This comes first, so the rewards use the new number: winning level 4 asks coinReward and
    // gemReward for level 5, adds 5 upgrades and shows "+5".
    setLevel();
    addcoin = coinReward(level);
    const int gemsWon = gemReward(level);
    if (village::colletion* c = colletion.get()) {
        c->addUpgrade(level);
        c->addCoin(addcoin);
        c->addGems(gemsWon);
    }
    setShown(winMenu, true);
    // The label drops any fraction, so 12.5 coins show as "12", while addCoin receives the full
    // amount.
    show(coinTxt, std::to_string(static_cast<int>(addcoin)));
    show(upTxt, "+" + std::to_string(level));
    show(gemTxt, std::to_string(gemsWon));
    engine().time().setTimeScale(0);
    PlayGamesController::Flush();  // the level's kills and deposits reach the store now
}

void mainMenu::nextLevel() {
    engine().time().setTimeScale(kPlaySpeed);
    loadBehindScreen(nextLevelScene());
}

// Both play scenes read their level from the store, which the win has already advanced; a duel
// goes on in its own scene rather than in the campaign's.
int mainMenu::nextLevelScene() const {
    return dualmood ? engine().activeSceneIndex() : kCampaignScene;
}

// The stored level stays as it was, so a restart plays the same level again.
void mainMenu::lostGame() {
    setShown(defeteMenu, true);
    engine().time().setTimeScale(0);
    PlayGamesController::Flush();
}

void mainMenu::visit(Fields& f) {
    f("coinTxt", coinTxt);
    f("gemTxt", gemTxt);
    f("pauseMenu", pauseMenu);
    f("defeteMenu", defeteMenu);
    f("winMenu", winMenu);
    f("level", level);
    f("colletion", colletion);
    f("addcoin", addcoin);
    f("timescale", timescale);
    f("load", load);
    f("upTxt", upTxt);
    f("ads", ads);
    f("dualmood", dualmood);
}

void mainMenu::operations(Operations& ops) {
    ops.withArgument("loadLevel", [this](const std::string& a) {
        // The argument arrives as text; stoi throws if it does not begin with a number or does not
        // fit an int, and then the scene stays as it is.
        try {
            loadLevel(std::stoi(a));
        } catch (const std::exception&) {
            debugLog("loadLevel needs a scene number, not \"" + a + "\"");
        }
    });
    ops("pauseGame", [this] { pauseGame(); });
    ops("resumeGame", [this] { resumeGame(); });
    ops("restartGame", [this] { restartGame(); });
    ops("Quit", [this] { Quit(); });
    ops("nextLevel", [this] { nextLevel(); });
}

}  // namespace village
