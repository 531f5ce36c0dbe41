/*
 * Lays out the lobby as one screen with five panels: login, room choice, joining, room list and
 * room. All five start hidden and none is opened here. Buttons call operations of lobbyFlow or
 * removeMulty, which sit on an object outside the screen. That object is created before the
 * buttons because they bind to it, and its pointers to panels, fields and rows are filled in as
 * the parts come to exist, many of them at the end. A new panel or row has to be both built and
 * handed over.
 */
#include "scenes/lobby_scene.h"

#include "online/lobbyFlow.h"
#include "online/multiMenuSet.h"
#include "online/removeMulty.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_loader.h"
#include "platform/ui/panel.h"
#include "scenes/menu_kit.h"

namespace village {
namespace {

const Color kBackdrop{0.07f, 0.09f, 0.14f, 1};
const Color kFrame{0.12f, 0.15f, 0.23f, 0.97f};
const Color kMessageInk{1, 0.85f, 0.45f, 1};

// The panel is a child of screen and the parent of its controls, so switching this one object
// shows or hides the lot.
GameObject& panelAt(Scene& scene, const std::string& name, RectLayout frame, GameObject& screen) {
    GameObject& root = scene.createObject(name, &screen);
    Panel& back = root.addComponent<Panel>();
    back.rect = frame;
    back.color = kFrame;
    root.setActive(false);
    return root;
}

TextField& field(Scene& scene, const std::string& name, RectLayout at, GameObject& parent) {
    TextField& f = scene.createObject(name, &parent).addComponent<TextField>();
    f.rect = at;
    return f;
}

// Binds the flow's operation by its name, so a misspelt name still compiles. The argument is text
// and empty unless given.
Button& bound(Scene& scene, const std::string& name, RectLayout at, const std::string& caption,
              const std::string& shortcut, GameObject& parent, lobbyFlow& flow,
              const std::string& operation, const std::string& argument = {}) {
    Button& b = scene.createObject(name, &parent).addComponent<Button>();
    b.rect = at;
    b.label = caption;
    b.shortcut = shortcut;
    b.bind(flow, operation, argument);
    return b;
}

}  // namespace

void buildLobbyScene(Scene& scene, const MenuLayout& layout) {
    (void)layout;
    // One screen over the whole window; every panel lies on it.
    GameObject& screen = scene.createObject("lobby screen");
    Panel& backdrop = screen.addComponent<Panel>();
    backdrop.rect = rectAt(0, 0, RectLayout::kReferenceWidth, RectLayout::kReferenceHeight);
    backdrop.color = kBackdrop;
    menuLabel(scene, "title", rectAt(60, 30, 1000, 100), 72, &screen, TextAlignment::Left).text =
        "ONLINE MATCH";

    GameObject& controller = scene.createObject("lobby");
    lobbyFlow& flow = controller.addComponent<lobbyFlow>();
    removeMulty& quit = controller.addComponent<removeMulty>();
    multiMenuSet& panels = controller.addComponent<multiMenuSet>();
    // engine, flow and quit are references to objects that outlive this function, so the lambdas
    // below may capture them by reference; a plain local value captured that way would dangle at
    // the first click.
    Engine& engine = scene.engine();

    // Login: the name, LOGIN, and BACK to the menu, which ends the session with the service.
    GameObject& login = panelAt(scene, "login panel", rectAt(410, 170, 1100, 720), screen);
    menuLabel(scene, "name label", rectAt(510, 210, 900, 80), 48, &login, TextAlignment::Left)
        .text = "YOUR NAME";
    TextField& name = field(scene, "nameField", rectAt(510, 300, 900, 120), login);
    name.maxLength = 16;
    name.maxBytes = 32;
    name.placeholder = "type a name";
    menuButton(scene, "login", rectAt(660, 480, 600, 150), "LOGIN", "", &login, "login", "",
               [&flow] { flow.login(); });
    menuButton(scene, "back", rectAt(510, 720, 400, 120), "BACK", "Esc", &login, "remove", "",
               [&quit, &engine, &flow] {
                   // remove() comes before the load, while this scene and its controller are still
                   // in place. menuScene is read at the click, so a later change of it counts.
                   quit.remove();
                   engine.loader().load(flow.menuScene);
               });

    // The room choices.
    GameObject& choice = panelAt(scene, "choice panel", rectAt(110, 170, 1700, 720), screen);
    menuLabel(scene, "room label", rectAt(180, 200, 900, 70), 44, &choice, TextAlignment::Left)
        .text = "ROOM NAME";
    TextField& roomName = field(scene, "roomNameField", rectAt(180, 270, 1000, 120), choice);
    roomName.maxLength = 20;
    // Length and bytes are capped separately: 20 letters of two bytes each would need 40, so such
    // a name stops at 16.
    roomName.maxBytes = 32;
    roomName.placeholder = "any name";
    menuLabel(scene, "players label", rectAt(1260, 200, 480, 70), 44, &choice,
              TextAlignment::Left)
        .text = "MAX PLAYERS";
    TextField& maxPlayers = field(scene, "maxPlayersField", rectAt(1260, 270, 300, 120), choice);
    maxPlayers.digitsOnly = true;
    maxPlayers.maxLength = 2;
    maxPlayers.text = "2";
    bound(scene, "create room", rectAt(180, 460, 760, 160), "CREATE ROOM", "", choice, flow,
          "createRoom");
    bound(scene, "join random", rectAt(980, 460, 760, 160), "JOIN RANDOM", "", choice, flow,
          "joinRandom");
    bound(scene, "room list", rectAt(180, 680, 760, 160), "ROOM LIST", "", choice, flow,
          "showRoomList");
    // Esc is bound on the login, choice, list and room panels, which relies on only one of them
    // being open at a time. The joining panel has no button.
    menuButton(scene, "quit", rectAt(980, 680, 760, 160), "QUIT", "Esc", &choice, "leveGame", "",
               [&quit] { quit.leveGame(); });

    // A request on its way.
    GameObject& joining = panelAt(scene, "join panel", rectAt(410, 300, 1100, 400), screen);
    menuLabel(scene, "joining", rectAt(460, 420, 1000, 120), 56, &joining).text =
        "Joining a room...";

    // The open rooms, each with JOIN.
    GameObject& list = panelAt(scene, "list panel", rectAt(110, 170, 1700, 720), screen);
    menuLabel(scene, "list title", rectAt(180, 190, 900, 80), 48, &list, TextAlignment::Left)
        .text = "OPEN ROOMS";
    for (int i = 0; i < 4; ++i) {
        // Rows stand 120 apart, at 280, 400, 520 and 640; the last ends at 744, above BACK at 770,
        // so a fifth row does not fit.
        const float y = 280 + static_cast<float>(i) * 120;
        GameObject& row = scene.createObject("room row " + std::to_string(i), &list);
        menuLabel(scene, "room", rectAt(200, y, 1100, 100), 44, &row, TextAlignment::Left);
        // The argument is the row's index, the same as its place in flow.roomRows: the third row
        // calls joinListed with "2".
        bound(scene, "join", rectAt(1400, y, 340, 104), "JOIN", "", row, flow, "joinListed",
              std::to_string(i));
        row.setActive(false);
        flow.roomRows.emplace_back(&row);
    }
    flow.noRooms = &menuLabel(scene, "no rooms", rectAt(200, 400, 1500, 100), 44, &list);
    bound(scene, "list back", rectAt(180, 770, 400, 104), "BACK", "Esc", list, flow,
          "backToChoice");

    // Inside a room: one entry per seat, the host's START, LEAVE ROOM.
    GameObject& room = panelAt(scene, "room panel", rectAt(110, 170, 1700, 720), screen);
    flow.roomTitle = &menuLabel(scene, "room title", rectAt(180, 190, 1400, 80), 52, &room,
                                TextAlignment::Left);
    for (int i = 0; i < 2; ++i) {
        const float y = 310 + static_cast<float>(i) * 150;
        GameObject& row = scene.createObject("player row " + std::to_string(i), &room);
        Panel& swatch = scene.createObject("colour", &row).addComponent<Panel>();
        swatch.rect = rectAt(200, y + 10, 100, 100);
        menuLabel(scene, "player", rectAt(340, y, 850, 120), 48, &row, TextAlignment::Left);
        bound(scene, "ready", rectAt(1260, y, 440, 120), "Ready?", "", row, flow, "toggleReady");
        // Lies exactly over the ready button, so a seat can show either one in the same place.
        menuLabel(scene, "readiness", rectAt(1260, y, 440, 120), 44, &row);
        row.setActive(false);
        flow.playerRows.emplace_back(&row);
    }
    bound(scene, "leave room", rectAt(180, 720, 600, 140), "LEAVE ROOM", "Esc", room, flow,
          "leaveRoom");
    Button& start = bound(scene, "start", rectAt(1140, 720, 600, 140), "START", "", room, flow,
                          "startGame");
    start.gameObject().setActive(false);
    flow.startButton = &start;

    // Message and status hang on the screen itself and start at y 910, below the panels' lowest
    // edge at 890, so they do not disappear with a panel and are not covered by one.
    flow.message = &menuLabel(scene, "message", rectAt(60, 910, 1800, 70), 38, &screen);
    flow.message->color = kMessageInk;
    flow.status = &menuLabel(scene, "status", rectAt(60, 990, 1800, 60), 32, &screen,
                             TextAlignment::Left);
    flow.nameField = &name;
    flow.roomNameField = &roomName;
    flow.maxPlayersField = &maxPlayers;
    flow.loginPanel = &login;
    flow.choicePanel = &choice;
    flow.joinPanel = &joining;
    flow.listPanel = &list;
    flow.roomPanel = &room;
    // multiMenuSet gets only three of the five panels, and its lobby is the choice panel.
    panels.login = &login;
    panels.lobby = &choice;
    panels.room = &room;
}

}  // namespace village
