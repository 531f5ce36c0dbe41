#pragma once
// The menu's advert, achievement, review, link and promotion pieces, and the win screen's
// double-coins button. The menu and HUD builders call these with one line each.

namespace village {

class GameObject;
class Scene;
class colletion;

// FREE COINS, GET GEMS, +UPGRADE (resting 600 s after each of its adverts) and SPIN; ACHIEVEMENTS,
// LEADERBOARD and RATE; the seven outside links; the native advert panel; the promotion panel.
void buildServicesMenu(Scene& scene, colletion& wallet);

// The win screen's button that plays the doubling advert; hidden again once it has paid.
GameObject& addDoubleCoinsButton(Scene& scene, GameObject& winMenu);

}  // namespace village
