/*
 * Turns each link button into a call of open, which looks up the address under the button's name
 * and hands it to the link opener. The class keeps no state of its own.
 */
#include "services/link.h"

#include "platform/base/debug_log.h"
#include "platform/scene/operations.h"
#include "platform/services/link_opener.h"
#include "services/outside_services.h"

namespace village {

void link::open(const char* name) {
    // The lookup happens at each press, so the deployment settings in force at that moment decide
    // the address.
    const std::string address = outside().deployment.link(name);
    if (address.empty()) {
        debugLog(std::string("link ") + name + ": no address in the deployment settings");
        return;
    }
    // With no opener installed the press does nothing, and unlike a missing address it leaves no
    // log line.
    if (LinkOpener* opener = outside().links) opener->open(address);
}

void link::playStore() {
    open("playStore");
}
void link::RateGame() {
    open("RateGame");
}
void link::Facebook() {
    open("Facebook");
}
void link::Instagram() {
    open("Instagram");
}
void link::Linkdin() {
    open("Linkdin");
}
void link::twitter() {
    open("twitter");
}
void link::Youtube() {
    open("Youtube");
}

void link::operations(Operations& ops) {
    ops("playStore", [this] { playStore(); });
    ops("RateGame", [this] { RateGame(); });
    ops("Facebook", [this] { Facebook(); });
    ops("Instagram", [this] { Instagram(); });
    ops("Linkdin", [this] { Linkdin(); });
    ops("twitter", [this] { twitter(); });
    ops("Youtube", [this] { Youtube(); });
}

}  // namespace village
