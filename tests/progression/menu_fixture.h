#pragma once
// A menu scene for the progression tests: the sound manager, the wallet, the message panel, a
// clock the test sets and random draws the test chooses.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio_ui/audioManage.h"
#include "control/iapPanel.h"
#include "core/colletion.h"
#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/settings/settings.h"

namespace village {

// Answers the queued draws in order (each clamped into the asked range), then the range's low end.
class QueuedRandom final : public Random {
  public:
    std::deque<int> ints;
    std::vector<std::pair<int, int>> asked;  // [min, maxExclusive) of each integer draw
    int range(int minInclusive, int maxExclusive) override {
        asked.emplace_back(minInclusive, maxExclusive);
        if (ints.empty()) return minInclusive;
        const int v = ints.front();
        ints.pop_front();
        return std::clamp(v, minInclusive, maxExclusive - 1);
    }
    float range(float minInclusive, float) override { return minInclusive; }
};

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        DebugLog::setCapture(&log);
        auto clockOwned = std::make_unique<FixedClock>(LocalTime{40, 13, 5, 9});
        clock = clockOwned.get();
        engine.setClock(std::move(clockOwned));
        auto randomOwned = std::make_unique<QueuedRandom>();
        random = randomOwned.get();
        engine.setRandom(std::move(randomOwned));
    }
    void TearDown() override { DebugLog::setCapture(nullptr); }

    Settings& settings() { return engine.settings(); }

    // A fresh menu scene with the sound manager, the wallet and the message panel, not yet built.
    Scene& newMenu() {
        Scene& s = engine.newScene(1, "menu");
        auto& audio = s.createObject("audio").addComponent<audioManage>();
        for (const char* name : {"sell", "getgem", "levelup", "button", "buy"})
            audio.sounds.push_back({.name = name});
        ledger = &s.createObject("wallet").addComponent<colletion>();
        GameObject& panel = s.createObject("message");
        message = &panel.addComponent<iapPanel>();
        message->obj = &panel;
        message->text = &s.createObject("message text", &panel).addComponent<Text>();
        panel.setActive(false);
        return s;
    }
    Text& label(const char* name, GameObject* parent = nullptr) {
        return engine.scene().createObject(name, parent).addComponent<Text>();
    }
    GameObject& object(const char* name, GameObject* parent = nullptr) {
        return engine.scene().createObject(name, parent);
    }
    // Builds the scene and runs its first frame, so everything has started.
    void run() {
        engine.scene().finishBuilding();
        engine.frame(20'000);
    }
    void frame() { engine.frame(20'000); }

    bool played(const std::string& name) const {
        return std::find(log.begin(), log.end(), name) != log.end();
    }
    bool logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::string messageShown() const {
        return message->obj->activeSelf() ? message->text->text : std::string();
    }

    Engine engine;
    FixedClock* clock = nullptr;
    QueuedRandom* random = nullptr;
    colletion* ledger = nullptr;
    iapPanel* message = nullptr;
    std::vector<std::string> log;
};

}  // namespace village
