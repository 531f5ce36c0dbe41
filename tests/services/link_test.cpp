#include "services/link.h"

#include <gtest/gtest.h>

#include "platform/scene/engine.h"
#include "platform/services/link_opener.h"
#include "services/outside_services.h"

namespace village {
namespace {

// Each button opens its own address from the deployment; one that is missing or not a web
// address opens nothing.
TEST(Link, EachButtonOpensItsConfiguredWebAddressAndNothingElse) {
    RecordingLinks opened;
    outside().links = &opened;
    DeploymentSettings& d = outside().deployment;
    for (const char* name : link::kNames)
        d.links[name] = std::string("https://example.org/") + name;
    d.links["twitter"] = "javascript:alert(1)";
    d.links.erase("Youtube");
    Engine engine;
    Scene& scene = engine.newScene(1);
    link& l = scene.createObject("links").addComponent<link>();
    for (const char* name : link::kNames) EXPECT_TRUE(l.call(name)) << name;
    EXPECT_EQ(opened.opened, (std::vector<std::string>{
                                 "https://example.org/playStore", "https://example.org/RateGame",
                                 "https://example.org/Facebook", "https://example.org/Instagram",
                                 "https://example.org/Linkdin"}));
    outside() = OutsideServices();
}

}  // namespace
}  // namespace village
