#pragma once
// Scene dressing that plays no part in the rules: the sky and its day-night colours, parallax
// hills and mountains, the ground with bushes, fences and lamps pinned to its back edge, the
// interface pictures, the order-button highlight and the camera pan. Called on a built scene.

namespace village {

class Scene;

// The main menu: a backdrop with a village at rest, the title, the wallet's coin and gem.
void dressMenu(Scene& scene);
// The campaign field: the backdrop and props around the play field, the day-night cycle, the
// order highlight, the HUD's pictures, the level caption and the one-finger camera pan.
void dressCampaign(Scene& scene);

}  // namespace village
