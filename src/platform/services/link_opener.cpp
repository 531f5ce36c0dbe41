/*
 * Decides whether an address may leave the game and passes on only those that pass. Both openers
 * run the same check first and log the reason for a refusal; one then launches a browser, the
 * other records the address.
 */
#include "platform/services/link_opener.h"

#include "platform/base/debug_log.h"

namespace village {
namespace {

// The prefix must be given in lower case, since only the address side is folded. The folding
// covers ASCII letters and does not depend on the locale.
bool startsWithNoCase(const std::string& s, const char* prefix) {
    std::size_t i = 0;
    for (; prefix[i]; ++i) {
        if (i >= s.size()) return false;
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

// Checks run in order and the first failure gives the reason; `reason` may be null.
bool isWebAddress(const std::string& address, std::string* reason) {
    auto refuse = [&](const char* why) {
        if (reason) *reason = why;
        return false;
    };
    if (address.empty()) return refuse("no address");
    if (address.size() > kMaxLinkLength) return refuse("longer than 2 KB");
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return refuse("holds a space or a control character");
    std::size_t rest = 0;
    if (startsWithNoCase(address, "https://"))
        rest = 8;
    else if (startsWithNoCase(address, "http://"))
        rest = 7;
    else
        return refuse("not an http or https address");
    // A host must follow: not empty, not a user part alone, not a bracket or quote trick.
    const std::size_t hostEnd = address.find_first_of("/?#", rest);
    const std::string authority = address.substr(rest, hostEnd - rest);
    const std::size_t at = authority.rfind('@');
    const std::string host = at == std::string::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host[0] == ':' || host[0] == '-') return refuse("has no host");
    for (unsigned char c : address)
        if (c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`' || c >= 0x80)
            return refuse("holds a character an address may not carry unescaped");
    return true;
}

bool SystemBrowser::open(const std::string& address) {
    std::string reason;
    if (!isWebAddress(address, &reason)) {
        debugLog("link refused: " + reason);
        return false;
    }
    return launch(address);
}

bool RecordingLinks::open(const std::string& address) {
    std::string reason;
    if (!isWebAddress(address, &reason)) {
        debugLog("link refused: " + reason);
        return false;
    }
    opened.push_back(address);
    return true;
}

}  // namespace village
