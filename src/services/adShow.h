#pragma once
// The cross-promotion panel: at start it downloads an icon, a target address and a description
// from three configured addresses, and shows in the main menu once the icon has arrived, until the
// player closes it. A description of exactly "I spy" switches it off for the run. What comes back
// is treated as hostile: size-capped downloads, the icon refused unless it decodes as a picture of
// sane size, the target opened only if it is a plain web address.

#include <memory>
#include <string>

#include "platform/scene/behaviour.h"

namespace village {

class HttpRequest;
struct HttpResult;
class RawImage;
class Text;

class adShow : public Behaviour {
    VILLAGE_BEHAVIOUR(adShow)
  public:
    static constexpr std::size_t kMaxTextBytes = 4 * 1024;
    static constexpr std::size_t kMaxIconBytes = 512 * 1024;
    static constexpr int kMaxIconSide = 1024;  // pixels, either way

    std::string urllink, urlicon, urldescription;  // from the deployment unless the scene sets them
    std::string textFromWWW = "I spy";
    Ref<Text> txt;
    Ref<GameObject> panel;
    Ref<RawImage> rawImage;
    bool iconload = false;
    bool close = false;

    static adShow* instance;

    adShow() = default;
    adShow(const adShow& other);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void closebtn();
    void download();
    const std::string& target() const { return link_; }

  private:
    void iconArrived(const HttpResult& r);
    void linkArrived(const HttpResult& r);
    void descriptionArrived(const HttpResult& r);
    std::string link_;
    std::shared_ptr<const HttpRequest> icon_, linkText_, description_;
};

}  // namespace village
