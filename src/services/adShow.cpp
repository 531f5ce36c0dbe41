/*
 * Runs the promotion as three independent downloads that update polls each frame. start issues the
 * requests, and each finished one goes to its own handler, which logs a failure or stores the
 * result in the text, the link or the icon. The panel's visibility is then worked out afresh from
 * iconload, close and the active scene. The object outlives scene loads, so this state carries
 * over from one visit to the menu to the next.
 */
#include "services/adShow.h"

#include <utility>

#include "platform/base/debug_log.h"
#include "platform/scene/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/operations.h"
#include "platform/services/http_fetcher.h"
#include "platform/services/link_opener.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/texture_store.h"
#include "services/outside_services.h"

namespace village {
namespace {

// Doubles as the placeholder text set in start. The placeholder alone closes nothing, because only
// descriptionArrived makes the comparison.
constexpr const char* kSwitchOff = "I spy";
constexpr int kMenuScene = 1;

std::shared_ptr<const HttpRequest> fetch(const std::string& url, std::size_t cap,
                                         const char* what) {
    // A null result means no request was made. update skips null requests, so one missing address
    // does not hold up the other two.
    HttpFetcher* http = outside().http;
    if (!http || url.empty()) {
        debugLog(std::string("promotion: no ") + what + " address");
        return nullptr;
    }
    HttpLimits limits;
    limits.maxBytes = cap;
    return http->get(url, limits);
}

}  // namespace

adShow* adShow::instance = nullptr;

// Copies the configuration and the scene refs only. Requests, link_, iconload and close start at
// their defaults, so a copy does not act on downloads it never asked for.
adShow::adShow(const adShow& other)
    : Behaviour(other),
      urllink(other.urllink),
      urlicon(other.urlicon),
      urldescription(other.urldescription),
      textFromWWW(other.textFromWWW),
      txt(other.txt),
      panel(other.panel),
      rawImage(other.rawImage) {}

void adShow::awake() {
    if (instance && instance != this) {
        scene().destroy(gameObject());
        return;
    }
    instance = this;
    scene().dontDestroyOnLoad(gameObject());
}

void adShow::onDestroy() {
    if (instance == this) instance = nullptr;
}

void adShow::start() {
    // A copy that lost in awake must not download everything a second time.
    if (instance != this) return;
    const DeploymentSettings& d = outside().deployment;
    // Addresses set in the scene win, and the deployment fills only the empty ones.
    if (urlicon.empty()) urlicon = d.promotionIcon;
    if (urllink.empty()) urllink = d.promotionLink;
    if (urldescription.empty()) urldescription = d.promotionDescription;
    icon_ = fetch(urlicon, kMaxIconBytes, "icon");
    linkText_ = fetch(urllink, kMaxTextBytes, "link");
    description_ = fetch(urldescription, kMaxTextBytes, "description");
    textFromWWW = kSwitchOff;
}

void adShow::update() {
    // Answers are taken in the order they arrived: an icon that beats the description shows
    // the default text.
    std::shared_ptr<const HttpRequest>* arrived[3];
    // The array holds pointers to the members, not copies, so the loop below can tell by address
    // which request it has and can empty it.
    int count = 0;
    for (auto* r : {&icon_, &linkText_, &description_})
        if (*r && (*r)->done()) arrived[count++] = r;
    // Finish marks 7, 3, 5 become 3, 7, 5 and then 3, 5, 7. The strict comparison leaves equal
    // marks in the order icon, link, description.
    for (int i = 1; i < count; ++i)  // three at most: a plain insertion
        for (int j = i; j > 0 && (*arrived[j])->finishedAs() < (*arrived[j - 1])->finishedAs(); --j)
            std::swap(arrived[j], arrived[j - 1]);
    for (int i = 0; i < count; ++i) {
        // The move empties the member, so each answer is handled once, while the local pointer
        // keeps the result alive for the handler.
        const std::shared_ptr<const HttpRequest> request = std::move(*arrived[i]);
        const HttpResult& r = request->result();
        if (arrived[i] == &description_)
            descriptionArrived(r);
        else if (arrived[i] == &linkText_)
            linkArrived(r);
        else
            iconArrived(r);
    }
    if (GameObject* p = panel.get()) {
        // Evaluated every frame, so the panel hides when another scene becomes active and returns
        // with the menu unless close is set.
        const bool shown = iconload && engine().activeSceneIndex() == kMenuScene && !close;
        if (p->activeSelf() != shown) p->setActive(shown);
    }
}

void adShow::descriptionArrived(const HttpResult& r) {
    if (r.networkError || r.httpError) {
        debugLog("promotion description: " + r.error);
        return;
    }
    textFromWWW = r.body;
    // The match is exact: a body with a trailing line break is shown as ordinary text. Nothing in
    // this class sets close back to false.
    if (textFromWWW == kSwitchOff) close = true;
}

void adShow::linkArrived(const HttpResult& r) {
    std::string reason;
    // Both failure paths leave link_ empty. The panel can still appear, but download then only
    // logs.
    if (r.networkError || r.httpError) {
        debugLog("promotion link: " + r.error);
    } else if (!isWebAddress(r.body, &reason)) {
        debugLog("promotion link refused: " + reason);
    } else {
        link_ = r.body;
    }
}

void adShow::iconArrived(const HttpResult& r) {
    // Each early return in this handler comes before iconload is set, so a failed or refused icon
    // does not bring up the panel.
    if (r.networkError || r.httpError) {
        debugLog("promotion icon: " + r.error);
        return;
    }
    Picture picture;
    std::string error;
    const ImageDecoder& decode = outside().decodeImage;
    if (!decode) {
        debugLog("promotion icon: no image decoder");
        return;
    }
    if (!decode(r.body, &picture, &error)) {
        debugLog("promotion icon refused: " + error);
        return;
    }
    // Either side alone is enough to refuse: 1024 by 1024 passes, 1025 by 10 does not.
    if (picture.width > kMaxIconSide || picture.height > kMaxIconSide) {
        debugLog("promotion icon refused: larger than 1024 pixels a side");
        return;
    }
    if (RawImage* raw = rawImage.get())
        raw->texture = TextureStore::shared().add(std::move(picture));
    iconload = true;
    // The text as it stands now: a description still on its way leaves the default.
    if (Text* t = txt.get()) t->text = textFromWWW;
}

void adShow::closebtn() {
    close = true;
}

void adShow::download() {
    if (link_.empty()) {
        debugLog("promotion: no target address to open");
        return;
    }
    if (LinkOpener* opener = outside().links) opener->open(link_);
}

// link_ and the pending requests are left out of the fields, as they belong to the running
// downloads.
void adShow::visit(Fields& f) {
    f("urllink", urllink);
    f("urlicon", urlicon);
    f("urldescription", urldescription);
    f("textFromWWW", textFromWWW);
    f("txt", txt);
    f("panel", panel);
    f("rawImage", rawImage);
    f("iconload", iconload);
    f("close", close);
}

void adShow::operations(Operations& ops) {
    ops("closebtn", [this] { closebtn(); });
    ops("download", [this] { download(); });
}

}  // namespace village
