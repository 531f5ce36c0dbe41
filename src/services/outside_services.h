#pragma once
// The outside services the behaviours of this folder reach, installed by the app (the window
// game, the headless runner or a test) before the first scene starts. Any of them may be missing:
// the behaviour that needs one then does nothing, as with a service that is down.

#include <functional>
#include <string>

#include "platform/services/deployment_settings.h"

namespace village {

class HttpFetcher;
class LinkOpener;
class NativeAdNetwork;
class ReviewFlow;
struct Picture;

// Decodes a downloaded image; false with the reason when the bytes are not a picture it accepts.
using ImageDecoder =
    std::function<bool(const std::string& bytes, Picture* out, std::string* error)>;

struct OutsideServices {
    NativeAdNetwork* nativeAds = nullptr;
    ReviewFlow* review = nullptr;
    LinkOpener* links = nullptr;
    HttpFetcher* http = nullptr;
    ImageDecoder decodeImage;
    DeploymentSettings deployment;
};

// The one set the game uses; reset to an empty set with `outside() = {}`.
OutsideServices& outside();

}  // namespace village
