// The browser build's way of opening a link: a new tab of the browser the game runs in. The tab
// gets no hold on the game's page (its opener is cut), and a tab the browser blocks (a pop-up
// blocker, or no touch just before) is logged and reported as not opened.
#include <emscripten.h>

#include "platform/base/debug_log.h"
#include "platform/services/link_opener.h"

// 1 when a tab opened; 0 when the browser refused it or there is no window (node).
EM_JS(int, village_open_tab, (const char* address), {
    if (typeof window === "undefined") return 0;
    const tab = window.open(UTF8ToString(address), "_blank");
    if (!tab) return 0;
    tab.opener = null;
    return 1;
});

namespace village {

std::vector<std::string> SystemBrowser::command(const std::string&) {
    return {};
}

bool SystemBrowser::launch(const std::string& address) {
    if (!village_open_tab(address.c_str())) {
        debugLog("the browser did not open the link (blocked, or no page to open it from)");
        return false;
    }
    debugLog("link opened in a new tab");
    return true;
}

}  // namespace village
