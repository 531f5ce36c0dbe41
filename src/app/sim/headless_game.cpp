#include "app/sim/headless_game.h"

#include <cmath>
#include <iostream>

#include "app/sim/start_clock.h"
#include "platform/audio/recording_audio.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/settings/settings.h"
#include "scenes/registry.h"

namespace village {

HeadlessGame::HeadlessGame()
    : engine_(std::make_unique<Engine>()), services_(std::make_unique<LocalServices>()) {}

HeadlessGame::~HeadlessGame() {
    // The scenes go first, while the services they call are still there.
    engine_.reset();
    services_.reset();
}

bool HeadlessGame::boot(const std::string& profile, std::uint64_t seed, const std::string& logFile,
                        bool verbose, std::string* error) {
    if (!logFile.empty() && !DebugLog::openFile(logFile, error)) return false;
    DebugLog::setVerbose(verbose);

    if (!profile.empty()) {
        std::string folder, notice;
        if (!profileFolder(profile, &folder, error)) return false;
        auto settings = readOnlyProfile_ ? Settings::openReadOnly(folder, &notice)
                                         : Settings::open(folder, &notice, &profileInUse_);
        if (!settings) {
            *error = notice;
            return false;
        }
        engine_->setSettings(std::move(settings));
    }
    engine_->setRandom(std::make_unique<SeededRandom>(seed));

    auto audio = std::make_shared<RecordingAudio>();
    std::vector<std::string> soundErrors;
    const SoundRecipes recipes = loadSoundRecipes(dataFolder() + "/sounds.json", &soundErrors);
    if (soundStandIn) {
        for (const auto& [name, recipe] : recipes)
            audio->registerClip(name, std::vector<std::int16_t>(static_cast<std::size_t>(
                                          std::lround(recipeSeconds(recipe) *
                                                      audio->sampleRate()))));
    } else {
        audio->registerRecipes(recipes);
    }
    for (const std::string& e : soundErrors) debugLog(e);
    engine_->setAudio(audio);
    recordedSound_ = audio;

    if (startTime) {
        Engine* engine = engine_.get();
        const Micros from = engine->time().realMicros();
        engine->setClock(std::make_unique<StartedClock>(
            *startTime, [engine, from] { return engine->time().realMicros() - from; }));
    }
    if (!services_->install(*engine_, {windowed, configFile}, error)) return false;
    return registerScenes(engine_->loader(), dataFolder(), error);
}

bool HeadlessGame::saveProfile(std::string* report) {
    return engine_->settings().saveNow(report);
}

}  // namespace village
