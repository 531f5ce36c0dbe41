#pragma once
// The game without a window: the engine with its settings, recorded sound and services, and every
// scene registered. `village-sim` runs it, and so does `village` where there is no display.

#include <memory>
#include <optional>
#include <string>

#include "app/sim/local_services.h"
#include "platform/scene/engine.h"

namespace village {

class HeadlessGame {
  public:
    // Fixed frame of the headless runs: 50 frames a second of the player's clock.
    static constexpr Micros kFrame = 20'000;

    HeadlessGame();
    ~HeadlessGame();

    // `profile` empty: a fresh store that is not saved. False with the reason on failure.
    bool boot(const std::string& profile, std::uint64_t seed, const std::string& logFile,
              bool verbose, std::string* error);
    // Before `boot`: read the profile's saved values and save nothing of this run.
    void setReadOnlyProfile(bool readOnly) { readOnlyProfile_ = readOnly; }
    // After a failed `boot`: whether another running copy of the game has the profile.
    bool profileInUse() const { return profileInUse_; }
    // Writes what the profile still lacks; false with the text for the player when some
    // change could not be saved.
    bool saveProfile(std::string* report);
    Engine& engine() { return *engine_; }
    // The silent recording sound device `boot` gave the engine.
    std::shared_ptr<AudioDevice> recordedSound() const { return recordedSound_; }

    // Set before boot: the window's own advert, review and browser, and the deployment file.
    bool windowed = false;
    // Set before boot when the recording device only stands in until the speakers open: its
    // clips are then silence of each sound's length, not synthesized.
    bool soundStandIn = false;
    std::string configFile;
    // --now (start_clock.h): the device clock starts there and runs with the run's real-time
    // clock; unset, it is the system's.
    std::optional<std::int64_t> startTime;

  private:
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<LocalServices> services_;
    std::shared_ptr<AudioDevice> recordedSound_;
    bool readOnlyProfile_ = false;
    bool profileInUse_ = false;
};

}  // namespace village
