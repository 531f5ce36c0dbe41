#pragma once
// A small game for the sound tests: the engine with the recording sound device and the shipped
// clips, scenes 0 and 1 each bringing a sound manager with the default table.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio_ui/audioManage.h"
#include "audio_ui/soundTable.h"
#include "platform/audio/recording_audio.h"
#include "platform/base/random.h"
#include "platform/scene/engine.h"

namespace village {

class SoundFixture : public ::testing::Test {
  protected:
    SoundFixture() : audio(std::make_shared<RecordingAudio>()) {
        std::vector<std::string> errors;
        audio->registerRecipes(loadSoundRecipes(VILLAGE_DATA_DIR "/sounds.json", &errors));
        EXPECT_TRUE(errors.empty());
        engine.setAudio(audio);
        engine.setRandom(std::make_unique<SeededRandom>(11));
        for (int index : {0, 1}) {
            engine.loader().add(index, "scene" + std::to_string(index), [this](Scene& s) {
                s.createObject("audio").addComponent<audioManage>().sounds = table;
                if (extra) extra(s);
            });
        }
    }

    // Loads a scene and runs its first frame, so managers have started.
    audioManage& load(int index) {
        engine.loader().load(index);
        engine.runFrames(2);
        EXPECT_NE(audioManage::instance, nullptr);
        return *audioManage::instance;
    }

    const AudioEvent* lastEvent(const std::string& clip) const {
        const auto& e = audio->events();
        for (auto it = e.rbegin(); it != e.rend(); ++it) {
            if (it->clip == clip) return &*it;
        }
        return nullptr;
    }
    int plays(const std::string& clip) const {
        int n = 0;
        for (const std::string& c : audio->played()) n += c == clip;
        return n;
    }
    static const sound& entry(const audioManage& m, const std::string& name) {
        for (const sound& s : m.sounds) {
            if (s.name == name) return s;
        }
        ADD_FAILURE() << "no entry " << name;
        return m.sounds.front();
    }

    std::vector<sound> table = loadSoundTable(VILLAGE_DATA_DIR "/sounds.json", nullptr);
    std::function<void(Scene&)> extra;  // more objects for each loaded scene
    Engine engine;
    std::shared_ptr<RecordingAudio> audio;
};

}  // namespace village
