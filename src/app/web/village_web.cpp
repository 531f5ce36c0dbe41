// The game in a browser page. The page (web/index.html) owns the canvas and starts this once
// the data is loaded; the browser, not a loop of ours, calls each frame
// (emscripten_set_main_loop), so the page never blocks. The player's progress lives in /profile,
// a folder kept in the browser's IndexedDB: it is read before the game boots and written back
// soon after the settings file changes, so a reload or a closed tab keeps it.
#include <SDL.h>
#include <emscripten.h>
#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "app/sim/headless_game.h"
#include "app/window/window_media.h"
#include "core/colletion.h"
#include "core/keys.h"
#include "core/levelManage.h"
#include "online/lobbyFlow.h"
#include "online/matchNet.h"
#include "online/netView.h"
#include "online/playerManager.h"
#include "online/spondAllMul.h"
#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/net/net_client.h"
#include "platform/net/server_address.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene.h"
#include "platform/scene/scene_loader.h"
#include "platform/sdl/game_window.h"
#include "platform/settings/settings.h"
#include "platform/time/game_time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "scenes/registry.h"
#include "scenes/settings_prefs.h"
#include "workers/health.h"
#include "services/outside_services.h"

namespace {

constexpr const char* kProfile = "/profile";
constexpr int kSyncCheckFrames = 30;  // about twice a second at 60 frames a second

struct WebGame {
    village::HeadlessGame game;
    std::unique_ptr<village::GameWindow> window;
    std::unique_ptr<village::NetClient> netClient;
    std::unique_ptr<village::matchNet> session;  // declared after the client it talks through
    std::string server;                          // the session's server, as written
    Uint64 last = 0;
    long long lastStamp = -1;  // change time of the profile folder's files, summed
};

WebGame* g_game = nullptr;

// A cheap fingerprint of the profile's files: their sizes and change times.
long long profileStamp() {
    long long sum = 0;
    for (const char* name : {"/profile/settings.db", "/profile/settings.db-wal"}) {
        struct stat st {};
        if (::stat(name, &st) == 0)
            sum += static_cast<long long>(st.st_mtime) * 1000003LL + st.st_size;
    }
    return sum;
}

void syncProfileOut() {
    EM_ASM({
        FS.syncfs(false, function(err) {
            if (err) console.warn("village: could not keep the profile: " + err);
            else Module.profileWrites = (Module.profileWrites || 0) + 1;
        });
    });
}

void frame(void*) {
    WebGame& w = *g_game;
    village::Engine& engine = w.game.engine();
    if (!w.window->pollEvents() || engine.quitRequested()) {
        emscripten_cancel_main_loop();
        return;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    auto delta = static_cast<village::Micros>(static_cast<double>(now - w.last) * 1e6 / ticksPerSecond);
    delta = std::clamp<village::Micros>(delta, 0, village::GameTime::kMaxFrame);
    w.last = now;
    // A fault in one frame is logged and the game carries on with the next, as a malformed data
    // file is: an exception escaping here would stop the browser's frame loop for good.
    try {
        engine.frame(delta);
    } catch (const std::exception& e) {
        village::debugLog(std::string("frame ") + std::to_string(engine.time().frameCount()) +
                          ": " + e.what());
        std::cerr << "village: frame " << engine.time().frameCount() << ": " << e.what() << "\n";
    }
    SDL_RenderPresent(w.window->renderer());
    if (engine.time().frameCount() % kSyncCheckFrames == 0) {
        const long long stamp = profileStamp();
        if (stamp != w.lastStamp) {
            w.lastStamp = stamp;
            syncProfileOut();
        }
    }
}

// A button reads `caption` when it is its own label or a text drawn on it (a picture button's).
bool reads(const village::Button& b, const std::string& caption) {
    if (b.label == caption) return true;
    std::vector<village::Text*> texts;
    b.gameObject().getComponentsInChildren(texts);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const village::Text* t) { return t->text == caption; });
}

const std::string& textOf(const village::Ref<village::Text>& t) {
    static const std::string none;
    return t ? t->text : none;
}

// The online side of the state: the session, the lobby's two lines, and in the match each
// village's units by identity (keyed by the player number that owns the village), the local
// ledger and the outcome.
nlohmann::json onlineState(WebGame& w) {
    village::Engine& engine = w.game.engine();
    nlohmann::json out = {{"server", w.server},
                          {"offline", village::matchNet::offlineReason(engine)}};
    if (w.session) out["client"] = w.netClient->stateText();
    if (const auto* lobby = engine.scene().findFirst<village::lobbyFlow>())
        out["lobby"] = {{"status", textOf(lobby->status)}, {"message", textOf(lobby->message)}};
    if (engine.scene().name() != village::matchNet::kMatchScene) return out;
    nlohmann::json hubs = nlohmann::json::object();
    for (const village::spondAllMul* hub : engine.scene().findAll<village::spondAllMul>(false)) {
        const auto* view = hub->getComponent<village::netView>();
        if (!view) continue;
        nlohmann::json units = nlohmann::json::array();
        int dead = 0;
        for (const auto& unit : hub->people) {
            const auto* h = unit ? unit->getComponent<village::health>() : nullptr;
            if (!h) continue;
            units.push_back(h->indexPlayer);
            dead += h->dead ? 1 : 0;
        }
        hubs[std::to_string(view->owner)] = {{"units", units}, {"dead", dead}, {"mine", view->isMine()}};
    }
    std::string outcome;
    if (const auto* level = engine.scene().findFirst<village::levelManage>()) {
        if (level->defetemenu && level->defetemenu->activeSelf()) outcome = "defeat";
        else if (level->winmenu && level->winmenu->activeSelf()) outcome = "win";
    }
    nlohmann::json ledger = nlohmann::json::object();
    if (const auto* pm = engine.scene().findFirst<village::playerManager>(); pm && pm->colletion)
        ledger = {{"food", pm->colletion->food},
                  {"wood", pm->colletion->wood},
                  {"rock", pm->colletion->rock},
                  {"workers", pm->colletion->workers}};
    out["match"] = {{"hubs", hubs}, {"ledger", ledger}, {"outcome", outcome}};
    return out;
}

}  // namespace

// For the page and its tests: the active scene, the frame count and the two sound switches the
// player keeps, as JSON. Nothing here changes the game.
extern "C" EMSCRIPTEN_KEEPALIVE const char* village_state() {
    static std::string text;
    if (!g_game) return "{}";
    village::Engine& engine = g_game->game.engine();
    text = nlohmann::json{{"frame", engine.time().frameCount()},
                          {"scene", engine.activeSceneIndex()},
                          {"sceneName", engine.scene().name()},
                          {"music", village::keys::get(engine.settings(), village::keys::music)},
                          {"sound", village::keys::get(engine.settings(), village::keys::sound)},
                          {"online", onlineState(*g_game)}}
               .dump();
    return text.c_str();
}

// For the page's tests, which tap buttons as a player does: where the first shown button with
// this caption sits on the 1920 x 1080 reference screen, as {"x","y","width","height"}, or {}.
extern "C" EMSCRIPTEN_KEEPALIVE const char* village_button(const char* caption) {
    static std::string text;
    text = "{}";
    if (!g_game || !caption) return text.c_str();
    for (village::Button* b : g_game->game.engine().scene().findAll<village::Button>()) {
        if (!b->isActiveAndEnabled() || !reads(*b, caption)) continue;
        const village::RectLayout& r = b->rect;
        text = nlohmann::json{{"x", r.position.x},
                              {"y", r.position.y},
                              {"width", r.size.x},
                              {"height", r.size.y}}
                   .dump();
        break;
    }
    return text.c_str();
}

namespace {

// Where the page's game plays online: the page's ?server=ws://HOST:PORT when it names one, else
// the deployment's WebSocket port on the machine that served the page (a phone that loaded the
// page from a computer on its network finds that computer's server). Empty with the reason when
// there is neither.
std::string matchServerOf(const std::string& asked, const std::string& pageHost,
                          std::string* why) {
    if (!asked.empty()) return asked;
    const std::uint16_t port = village::outside().deployment.matchWebSocketPort;
    if (pageHost.empty() || port == 0) {
        *why = pageHost.empty() ? "the page names no server (?server=ws://HOST:PORT)"
                                : "the deployment names no WebSocket port for its server";
        return "";
    }
    return "ws://" + pageHost + ":" + std::to_string(port);  // a v6 host comes in brackets
}

// The online match's session, idle until the lobby logs in, over the browser's WebSocket.
// Without one the game plays on offline and the lobby says why.
void openMatchSession(WebGame& web, const std::string& asked, const std::string& pageHost) {
    village::Engine& engine = web.game.engine();
    std::string error;
    const std::string where = matchServerOf(asked, pageHost, &error);
    std::unique_ptr<village::Transport> transport;
    std::optional<village::ServerAddress> address;
    if (!where.empty()) address = village::parseServerAddress(where, &error);
    if (address) transport = village::clientTransportFor(*address, &error);
    if (!transport) {
        const std::string reason = where.empty() ? error : where + ": " + error;
        village::matchNet::setOfflineReason(engine, reason);
        village::debugLog("no online play: " + reason);
        std::cerr << "village: no online play: " << reason << "\n";
        return;
    }
    web.server = address->text();
    web.netClient = std::make_unique<village::NetClient>(std::move(transport));
    web.session = std::make_unique<village::matchNet>(engine, *web.netClient);
    web.session->setServer(address->host, address->port);
    web.session->setProfile(kProfile);
    village::debugLog("match server " + web.server);
    if (web.session->resumeFromProfile(engine.settings().getString("playername", "player")))
        village::debugLog("match: taking back the seat kept in the profile");
}

}  // namespace

// Called by the page once /profile has been read back from IndexedDB, with the window's size,
// the page's ?server= (empty when none) and the host that served the page.
extern "C" EMSCRIPTEN_KEEPALIVE int village_start(int width, int height, const char* server,
                                                  const char* pageHost) {
    std::string error;
    {
        village::SceneLoader scenes;
        if (!village::registerScenes(scenes, village::dataFolder(), &error)) {
            std::cerr << "village: no scenes: " << error << "\n";
            return 1;
        }
    }
    auto web = std::make_unique<WebGame>();
    village::WindowOptions wo;
    wo.width = std::max(width, 320);
    wo.height = std::max(height, 180);
    web->window = village::GameWindow::open(wo, &error);
    if (!web->window) {
        std::cerr << "village: " << error << "\n";
        return 1;
    }
    web->game.windowed = true;
    if (!web->game.boot(kProfile, std::random_device{}(), "", false, &error)) {
        std::cerr << "village: " << error << "\n";
        return 1;
    }
    village::Engine& engine = web->game.engine();
    village::attachWindowMedia(engine);
    openMatchSession(*web, server ? server : "", pageHost ? pageHost : "");
    web->window->attach(engine);
    village::applyPlayerPrefs(engine);  // sound levels, interface size
    engine.loader().load(0);
    web->last = SDL_GetPerformanceCounter();
    web->lastStamp = profileStamp();
    g_game = web.release();
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return 0;
}

int main() {
    // The page calls village_start; the runtime stays up for the frame loop.
    emscripten_exit_with_live_runtime();
}
