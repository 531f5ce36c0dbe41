#pragma once
// The headless stand-ins for the outside services, for tests and village-sim.

#include "platform/services/recording_game_services.h"
#include "platform/services/recording_video_ads.h"
