#pragma once
// One entry of the sound manager's table (a plain record, not a behaviour).

#include <string>

#include "platform/scene/object.h"

namespace village {

class AudioSource;

struct sound {
    std::string name;  // the key for play and stop
    std::string clip;  // the synthesized clip's name (data/sounds.json)
    float volume = 1;  // 0 to 1; also the entry's on/off state
    float pitch = 1;
    Ref<AudioSource> source;  // made by the manager for this entry
    bool loop = false;
};

}  // namespace village
