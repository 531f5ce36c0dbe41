/*
 * Checks which addresses may be handed to a browser and how they get there. The first test drives
 * the address filter directly; the second replaces the browser with a script through environment
 * variables and reads back what the script received. That test changes BROWSER and PATH for the
 * whole process, so it must put both back before it ends.
 */
#include "platform/services/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace village {
namespace {

TEST(LinkOpener, OnlyPlainWebAddressesPass) {
    // The scheme is matched without regard to case, and a user, port, query and fragment are
    // allowed. Refusals cover other schemes, an empty host, spaces, control characters, quotes, a
    // host starting with a dash, and sheer length: the last address has 20 + 2100 characters.
    const struct {
        std::string address;
        bool ok;
    } cases[] = {
        {"https://example.org/village", true},
        {"HTTP://example.org/a?b=c#d", true},
        {"https://user@example.org:8443/x", true},
        {"", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.org", false},
        {"https://example.org/\nSet-Cookie", false},
        {"https://example.org/\x01", false},
        {"https://example.org/\"; rm -rf ~", false},
        {"https://-flag.example.org", false},
        {"https://example.org/" + std::string(2100, 'a'), false},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_EQ(isWebAddress(c.address, &reason), c.ok) << c.address;
        if (!c.ok) {
            EXPECT_FALSE(reason.empty());
        }
    }
}

// $BROWSER is a script that writes its arguments, one a line, to a file: the address must arrive
// as one argument, untouched, with no shell in between.
TEST(LinkOpener, TheBrowserGetsTheAddressAsOneArgument) {
    // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/village-browser-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const std::string script = dir + "/browser", out = dir + "/args";
    {
        // The inner block closes the stream before the script is run; Linux refuses to execute a
        // file that is still open for writing.
        std::ofstream s(script);
        s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> " << out << "; done\n";
    }
    ::chmod(script.c_str(), 0755);
    const char* old = std::getenv("BROWSER");
    // Copied because the pointer from getenv may stop being valid once setenv changes the
    // variable. Afterwards old only tells whether BROWSER was set at all.
    const std::string kept = old ? old : "";
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("BROWSER", script.c_str(), 1);

    SystemBrowser browser;
    const std::string address = "https://example.org/a;b&c=$(id)|x";
    EXPECT_TRUE(browser.open(address));
    EXPECT_FALSE(browser.open("file:///etc/passwd"));
    std::string got;
    // The script runs in a process of its own, so its output may come later; this waits up to 400
    // times 5 ms, about 2 seconds.
    for (int i = 0; i < 400 && got.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ifstream in(out);
        std::getline(in, got);
    }
    EXPECT_EQ(got, address);

    ::setenv("BROWSER", "/nonexistent/browser --new-tab", 1);
    ::setenv("PATH", "/nonexistent", 1);  // and no xdg-open either
    EXPECT_TRUE(SystemBrowser::command(address).empty());
    EXPECT_FALSE(browser.open(address));
    ::setenv("PATH", path.c_str(), 1);
    // The checks since BROWSER was changed are EXPECTs, which do not leave the test early, so this
    // restoring code is reached even when one fails.
    if (old)
        ::setenv("BROWSER", kept.c_str(), 1);
    else
        ::unsetenv("BROWSER");
}

}  // namespace
}  // namespace village
