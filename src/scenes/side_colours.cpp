/*
 * Recolours a figure by rewriting its sprite names, replacing any palette already worn, so
 * repeated calls do not pile up suffixes.
 */
#include "scenes/side_colours.h"

#include <cctype>
#include <vector>

#include "platform/render/sprite_renderer.h"
#include "platform/scene/game_object.h"

namespace village {

std::string inPalette(const std::string& sprite, const std::string& palette) {
    std::string plain = sprite.substr(0, sprite.find('@'));
    // A bought look is the plain sprite's name and its number: "kind.part.N".
    const std::size_t dot = plain.rfind('.');
    // With palette "blue", "a.b.3@red" becomes "a.b@blue", while "a.3" has a single dot and keeps
    // its number: "a.3@blue".
    if (dot != std::string::npos && dot + 1 < plain.size() && plain.find('.') != dot) {
        bool digits = true;
        for (std::size_t i = dot + 1; i < plain.size(); ++i)
            digits = digits && std::isdigit(static_cast<unsigned char>(plain[i]));
        if (digits) plain.erase(dot);
    }
    return plain + "@" + palette;
}

void wearPalette(GameObject& figure, const std::string& palette) {
    std::vector<SpriteRenderer*> parts;
    figure.getComponentsInChildren(parts, true);
    for (SpriteRenderer* r : parts) {
        // An empty name stays empty; it would otherwise turn into a bare "@" and palette.
        if (!r->sprite.empty()) r->sprite = inPalette(r->sprite, palette);
    }
}

}  // namespace village
