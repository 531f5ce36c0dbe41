#pragma once
// What a game in a window adds to the headless one, the same on the desktop and in the browser:
// pictures the services download are decoded into textures, and sound plays through SDL (or the
// game carries on silent, saying why on stderr and in the debug log).

#include <memory>

namespace village {

class AudioDevice;
class Engine;

// Both at once.
void attachWindowMedia(Engine& engine);
void attachWindowPictures(Engine& engine);
// The speakers with every clip of data/sounds.json, or null (said why) when there is no sound
// device.
std::shared_ptr<AudioDevice> openWindowSound();

}  // namespace village
