#pragma once
// The developer's debug log: short texts such as sound names, "hi" from the hub's orders and
// download errors. Silent to the player. When nothing listens, writing costs one branch.

#include <string>
#include <string_view>
#include <vector>

namespace village {

class DebugLog {
public:
    // True when a file, stderr or a capture listens; callers test it before building a text.
    static bool enabled();
    static void write(std::string_view text);

    // Appends to FILE (created if missing). Returns false with the reason in `error`.
    static bool openFile(const std::string& path, std::string* error);
    static void setVerbose(bool toStderr);
    // Tests collect the lines written while `lines` is set; pass nullptr to stop.
    static void setCapture(std::vector<std::string>* lines);
    static void close();
};

// Short form used across the game: `debugLog("pubba")`.
inline void debugLog(std::string_view text) {
    if (DebugLog::enabled()) DebugLog::write(text);
}

}  // namespace village
