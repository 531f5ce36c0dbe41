#pragma once
// The lobby (build number 4): the player's name and the login, the room choices (make a room with
// a name and a player count, join any open room, pick one from the list, quit), the wait for a
// room request, the room with one entry per player and the host's START, a status line with the
// session's state and a message line saying what went wrong. Every control is a big target for a
// thumb; the fields take typed keys or the on-screen keyboard.

namespace village {

class Scene;
struct MenuLayout;

inline constexpr int kLobbySceneIndex = 4;

void buildLobbyScene(Scene& scene, const MenuLayout& layout);

}  // namespace village
