#pragma once
// The skin panel of one unit kind: the owned looks and the selected one, kept in the settings
// store under the kind's key, a preview of looks not owned yet, and their purchase for gems.

#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/ui/text.h"

namespace village {

class SkinButton;
class colletion;
class skintype;

class skin : public Behaviour {
    VILLAGE_BEHAVIOUR(skin)
  public:
    std::vector<Ref<skintype>> skintypes;  // the preview figure's parts
    std::string type;                      // the kind's selection key, "farmerskin" …
    std::vector<std::string> unlock;
    std::string unlockstring;
    std::vector<Ref<SkinButton>> skinButton;  // entry i is look i
    int index = 0;
    Ref<GameObject> buybtton;
    Ref<Text> details;
    Ref<village::colletion> colletion;

    void start() override;
    void visit(Fields& f) override;
    void operations(Operations& ops) override;

    void changeSkin(int i);
    void changeskintemp(int i);
    void buy();
    void unlockSkin(int ind);

    int previewed() const { return buyindex; }
    // Whether the panel has loaded its kind's looks from the store.
    bool loaded() const { return loaded_; }
    // Whether look i is owned, as the panel loaded and keeps it.
    bool owns(int i) const;

  private:
    SkinButton* choice(int i) const;
    void showDetails(int i);
    void previewOn(int i);

    int buyindex = 0;
    bool loaded_ = false;
};

// A description as the panel shows it: every "@" becomes a space and a line break.
std::string skinDetails(const std::string& text);

}  // namespace village
