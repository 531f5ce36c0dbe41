#pragma once
// What a game in a window adds to the headless one, the same on the desktop and in the browser:
// pictures the services download are decoded into textures, and sound plays through SDL (or the
// game carries on silent, saying why on stderr and in the debug log).

namespace village {

class Engine;

void attachWindowMedia(Engine& engine);

}  // namespace village
