/*
 * Starts scene changes behind the loading screen, from code or from a named operation; levelLoad
 * turns a button's number into a scene index, and loadasy takes the index as it is.
 */
#include "core/load.h"

#include "core/loading_progress.h"
#include "platform/base/debug_log.h"
#include "platform/scene/operations.h"

namespace village {

void load::levelLoad(int i) {
    loadasy(i + 1);
}

void load::loadasy(int i) {
    startRoutine(loadSceneBehindScreen(engine(), i, loadingScreen, slider, text));
}

void load::visit(Fields& f) {
    f("loadingScreen", loadingScreen);
    f("slider", slider);
    f("text", text);
}

void load::operations(Operations& ops) {
    ops.withArgument("levelLoad", [this](const std::string& a) {
        // stoi throws on text that does not begin with a number and on overflow; either way the
        // text is logged and no load starts.
        try {
            levelLoad(std::stoi(a));
        } catch (const std::exception&) {
            debugLog("levelLoad needs a scene number, not \"" + a + "\"");
        }
    });
}

}  // namespace village
