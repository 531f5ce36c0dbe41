/*
 * Carries a saved count of seconds from run to run: start reads it and starts one endless routine,
 * which adds a second, saves it, waits, and turns a full count into a stored spin.
 */
#include "core/gametime.h"

#include "core/keys.h"
#include "platform/scene/engine.h"
#include "platform/settings/settings.h"

namespace village {

void gametime::start() {
    totalTime = keys::get(engine().settings(), keys::totaltime);
    startRoutine(timecount());
}

Routine gametime::timecount() {
    while (true) {
        Settings& s = engine().settings();
        totalTime += 1;
        keys::set(s, keys::totaltime, totalTime);
        co_await realSeconds(1);  // the wall clock: pausing or speeding up play does not count
        if (totalTime >= kSecondsPerSpin) {
            keys::set(s, keys::spin, keys::get(s, keys::spin) + 1);
            // Subtracting keeps the surplus: a run closed with 900 stored resumes at 901, gains
            // its spin and goes on from 1.
            totalTime -= kSecondsPerSpin;
            keys::set(s, keys::totaltime, totalTime);
        }
    }
}

}  // namespace village
