#pragma once
// Opening an address in the system browser. Only plain web addresses go out: http or https, a
// host, no control characters or spaces, at most 2 KB; anything else is refused with a log line.
// The browser is started as a process of its own with the address as one argument (no shell), so
// nothing in an address can become a command. In the browser build the same addresses open in a
// new tab of the page's browser (window.open), which is given no hold on the game's page.

#include <string>
#include <vector>

namespace village {

constexpr std::size_t kMaxLinkLength = 2048;

// Whether `address` is one the game may hand to a browser; the reason when not.
bool isWebAddress(const std::string& address, std::string* reason = nullptr);

class LinkOpener {
  public:
    virtual ~LinkOpener() = default;
    // True when a browser was started for the address; false (logged) when refused.
    virtual bool open(const std::string& address) = 0;
};

// Starts $BROWSER (its first word, the address as the one argument) or else xdg-open.
class SystemBrowser final : public LinkOpener {
  public:
    bool open(const std::string& address) override;
    // The program and arguments that would open `address` here; empty when none is installed
    // (and always in the browser build, which opens a tab instead).
    static std::vector<std::string> command(const std::string& address);

  private:
    // Opens an address already checked by isWebAddress.
    static bool launch(const std::string& address);
};

// Keeps the addresses instead of opening them (headless runs, tests).
class RecordingLinks final : public LinkOpener {
  public:
    bool open(const std::string& address) override;
    std::vector<std::string> opened;
};

}  // namespace village
