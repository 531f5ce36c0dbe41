/*
 * Sends each text to whichever outputs are set, all held in one LogState for the whole process.
 * The calls that change an output do so under the mutex and then refresh the cached flag that
 * debugLog tests.
 */
#include "platform/base/debug_log.h"

#include <cstdio>
#include <mutex>

namespace village {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool verbose = false;
    std::vector<std::string>* capture = nullptr;
    bool enabled = false;
};

LogState& state() {
    static LogState s;
    return s;
}

// Must follow every change to file, verbose or capture; with a stale false, debugLog would drop
// its texts.
void refreshEnabled(LogState& s) { s.enabled = s.file || s.verbose || s.capture; }

}  // namespace

bool DebugLog::enabled() { return state().enabled; }

void DebugLog::write(std::string_view text) {
    LogState& s = state();
    // The only other thread that may log is the native-advert callback; keep lines whole.
    std::lock_guard lock(s.mutex);
    if (s.capture) s.capture->emplace_back(text);
    if (s.file) {
        // A string_view need not end in NUL, so its length is passed as the precision.
        std::fprintf(s.file, "%.*s\n", static_cast<int>(text.size()), text.data());
        std::fflush(s.file);
    }
    if (s.verbose) std::fprintf(stderr, "[log] %.*s\n", static_cast<int>(text.size()), text.data());
}

bool DebugLog::openFile(const std::string& path, std::string* error) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        if (error) *error = "cannot open log file " + path;
        return false;
    }
    // The old file is closed only once the new one is open, so a failed open leaves logging as it
    // was.
    if (s.file) std::fclose(s.file);
    s.file = f;
    refreshEnabled(s);
    return true;
}

void DebugLog::setVerbose(bool toStderr) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.verbose = toStderr;
    refreshEnabled(s);
}

void DebugLog::setCapture(std::vector<std::string>* lines) {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    s.capture = lines;
    refreshEnabled(s);
}

void DebugLog::close() {
    LogState& s = state();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    // Cleared so that neither write nor a second close touches the closed handle.
    s.file = nullptr;
    refreshEnabled(s);
}

}  // namespace village
