/*
 * Wires a level by hand: build() creates the objects and components, links them through their
 * public fields and returns plain pointers into the engine's new scene. Nothing has run at that
 * point; start() adds the first frame, after which a test can call the menu or the level. The
 * fixture keeps one engine and one recorder for the whole test, so saved settings and recorded
 * calls last from one start() to the next until they are cleared.
 */
#pragma once
// A small play scene for the level tests: a ledger, the menu with its screens and labels, the
// level manager with four homes, an enemy army and the unit controls.

#include <gtest/gtest.h>

#include "combat/spondenemy.h"
#include "core/colletion.h"
#include "core/levelManage.h"
#include "core/mainMenu.h"
#include "platform/scene/engine.h"
#include "platform/services/recording_game_services.h"
#include "platform/ui/text.h"
#include "services/PlayGamesController.h"
#include "workers/health.h"

namespace village::testing {

struct PlayScene {
    Scene* scene = nullptr;
    colletion* ledger = nullptr;
    mainMenu* menu = nullptr;
    levelManage* level = nullptr;
    spondenemy* army = nullptr;
    GameObject* enemyHome[2] = {};
    GameObject* playerHome[2] = {};
    // winMenu and defeteMenu go to mainMenu, winmenu and defetemenu to levelManage: four different
    // objects, told apart only by case.
    GameObject *pauseMenu = nullptr, *winMenu = nullptr, *defeteMenu = nullptr;
    GameObject *winmenu = nullptr, *defetemenu = nullptr;
    GameObject *archer = nullptr, *archer1 = nullptr;

    // dualmood is set on both menu and level, multiply on both ledger and level, so the pairs
    // agree. Without an army, army stays null and the level is given that null.
    struct Options {
        bool dualmood = false;
        bool multiply = false;
        bool withArmy = true;
    };

    static GameObject& hidden(Scene& s, const char* name) {
        GameObject& o = s.createObject(name);
        o.setActive(false);
        return o;
    }

    // Builds the scene; the first engine frame starts it.
    static PlayScene build(Engine& engine, Options opt) {
        PlayScene p;
        // Made directly, without a builder in the loader. Tests rely on index 2 and the name
        // "level" to tell this scene from a loaded one.
        Scene& s = engine.newScene(2, "level");
        p.scene = &s;
        p.ledger = &s.createObject("ledger").addComponent<colletion>();
        p.ledger->multiply = opt.multiply;
        p.pauseMenu = &hidden(s, "pause");
        p.winMenu = &hidden(s, "win");
        p.defeteMenu = &hidden(s, "defeat");
        p.winmenu = &hidden(s, "match win");
        p.defetemenu = &hidden(s, "match defeat");
        p.menu = &s.createObject("menu").addComponent<mainMenu>();
        p.menu->dualmood = opt.dualmood;
        p.menu->pauseMenu = p.pauseMenu;
        p.menu->winMenu = p.winMenu;
        p.menu->defeteMenu = p.defeteMenu;
        p.menu->coinTxt = s.createObject("coins won").addComponent<Text>();
        p.menu->gemTxt = s.createObject("gems won").addComponent<Text>();
        p.menu->upTxt = s.createObject("points won").addComponent<Text>();
        if (opt.withArmy) p.army = &s.createObject("army").addComponent<spondenemy>();
        for (int i = 0; i < 2; ++i) {
            p.enemyHome[i] = &s.createObject("enemy home");
            p.enemyHome[i]->addComponent<health>();
            p.playerHome[i] = &s.createObject("home");
            p.playerHome[i]->addComponent<health>();
        }
        p.archer = &hidden(s, "archer button");
        p.archer1 = &s.createObject("archer locked");
        levelManage& l = s.createObject("level").addComponent<levelManage>();
        p.level = &l;
        l.dualmood = opt.dualmood;
        l.multiply = opt.multiply;
        l.mainMenu = p.menu;
        l.spondenemy = p.army;
        l.enemyHome = {p.enemyHome[0], p.enemyHome[1]};
        l.playerHome = {p.playerHome[0], p.playerHome[1]};
        l.winmenu = p.winmenu;
        l.defetemenu = p.defetemenu;
        l.archer = p.archer;
        l.archer1 = p.archer1;
        // start() runs a frame at once, so a test that needs other starting values has to call
        // build() itself and change them before its first frame.
        l.wait = 60;
        l.waitDec = 2;
        l.health = 50;
        l.damage = 5;
        l.enemyHomeHealth = 500;
        return p;
    }
};

// A test that plays in a PlayScene with its reports recorded.
class PlaySceneTest : public ::testing::Test {
  protected:
    // The client is set through a static call and would outlast the test, so TearDown must clear
    // it before services is destroyed.
    void SetUp() override { PlayGamesController::setClient(&services); }
    void TearDown() override { PlayGamesController::setClient(nullptr); }

    // Builds the scene and runs its first frame.
    PlayScene start(PlayScene::Options opt = {}) {
        PlayScene p = PlayScene::build(engine, opt);
        engine.frame(20'000);
        return p;
    }

    Engine engine;
    RecordingGameServices services;
};

}  // namespace village::testing
