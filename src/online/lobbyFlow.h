#pragma once
// The lobby's buttons and what the room service answers them: log in with a player name, make a
// room, join a random one or one from the list, then wait in the room with one entry per player
// (its colour, its name, the local player's ready toggle) until the room's master starts the
// match. The status line shows the session's state every frame; the message line says in words
// why a connection or a request failed.

#include <string>
#include <vector>

#include "platform/net/net_listener.h"
#include "platform/scene/behaviour.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/text_field.h"

namespace village {

class lobbyFlow : public Behaviour, public NetListener {
    VILLAGE_BEHAVIOUR(lobbyFlow)
  public:
    static constexpr const char* kStatusPrefix = "    Connection Status: ";
    static constexpr int kRoomTtlMs = 10000;
    // A login that no server has answered in this long (the player's clock) is given up.
    static constexpr double kConnectSeconds = 8;

    Ref<TextField> nameField;
    Ref<TextField> roomNameField;
    Ref<TextField> maxPlayersField;
    Ref<Text> status;   // the session's state
    Ref<Text> message;  // what went wrong, what is under way
    Ref<Text> roomTitle;
    Ref<GameObject> loginPanel;
    Ref<GameObject> choicePanel;  // create, join random, room list, quit
    Ref<GameObject> joinPanel;    // a room request is on its way
    Ref<GameObject> listPanel;
    Ref<GameObject> roomPanel;
    // The room list's rows: a Text and a JOIN button each (its argument the row's number).
    std::vector<Ref<GameObject>> roomRows;
    Ref<Text> noRooms;
    // The room's rows, one per seat: a Panel (the player's colour), a Text (the name), the ready
    // Button (the local player's) and a Text (another player's readiness).
    std::vector<Ref<GameObject>> playerRows;
    Ref<Button> startButton;
    int menuScene = 1;
    int matchSceneIndex = 5;

    void start() override;
    void update() override;
    void onDestroy() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    // ---- buttons ----
    void login();
    void createRoom();
    void joinRandom();
    void showRoomList();
    void backToChoice();
    void joinListed(int row);
    void leaveRoom();
    void toggleReady();
    void startGame();

    // "Room " and a number from 1000 to 9999.
    std::string randomRoomName();
    // A player number's colour in the room list and on the room's entries.
    static Color playerColour(int number);
    bool ready() const { return ready_; }

  private:
    void onConnectedToMaster() override;
    void onDisconnected(const std::string& reason) override;
    void onJoinedLobby() override;
    void onJoinedRoom() override;
    void onCreateRoomFailed(ErrorCode c, const std::string& text) override;
    void onJoinRoomFailed(ErrorCode c, const std::string& text) override;
    void onJoinRandomFailed(ErrorCode c, const std::string& text) override;
    void onLeftRoom() override;
    void onError(ErrorCode c, const std::string& text) override;

    void showOnly(const Ref<GameObject>& panel);
    void say(const std::string& text);
    void requestFailed(const std::string& what, ErrorCode c, const std::string& text);
    void refreshRoom();
    void refreshList();
    std::string serverText() const;

    bool observing_ = false;
    bool connecting_ = false;  // a login is under way: a drop now means no server answered
    double connectStart_ = 0;
    bool gaveUp_ = false;  // the login timed out: the message says so, whatever follows
    bool ready_ = false;
    std::vector<std::string> listed_;  // the room names the rows show
};

}  // namespace village
