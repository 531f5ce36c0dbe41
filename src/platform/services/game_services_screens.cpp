/*
 * Builds two modal screens over the local game services, one for achievements and one for a score
 * board. Both start from the same titled screen with a CLOSE button, then add one row object per
 * entry, with its backing panel and labels as children of that row. The data is read once, while
 * the screen is being built, so progress made while it is open does not show until it is opened
 * again. Closing destroys the screen object.
 */
#include "platform/services/game_services_screens.h"

#include "platform/services/local_game_services.h"
#include "platform/services/service_screen.h"
#include "platform/ui/image.h"
#include "platform/ui/panel.h"

namespace village {
namespace {

constexpr Color kBackground{0.06f, 0.08f, 0.14f, 0.96f};
constexpr Color kRow{1, 1, 1, 0.08f};
constexpr Color kDone{0.55f, 0.9f, 0.45f, 1};
constexpr Color kDim{0.75f, 0.78f, 0.85f, 1};

// The shared start of both screens. The returned reference is the parent for everything the caller
// adds.
GameObject& screenWithTitle(Scene& scene, const char* name, const std::string& title) {
    GameObject& screen = addModalScreen(scene, name, kBackground);
    addScreenLabel(scene, screen, screenBox(360, 20, 1200, 90), 64, title);
    // The handler's capture refers to the screen object itself, so it still works after this
    // function has returned, as long as the screen exists.
    addScreenButton(
        scene, screen, screenBox(1660, 20, 220, 90), "CLOSE",
        [&screen] { screen.scene().destroy(screen); }, "Esc");
    return screen;
}

}  // namespace

// The unlocked test comes first, so a finished incremental achievement shows its date and not "10
// / 10". An id that is not in the table, or a locked achievement without steps, falls through to
// "LOCKED".
std::string achievementStatus(const LocalGameServices& services, const std::string& id) {
    const AchievementProgress p = services.progress(id);
    if (p.unlocked) return "UNLOCKED " + p.unlockedOn;
    for (const AchievementDef& d : services.table())
        if (d.id == id && d.incremental())
            return std::to_string(p.steps) + " / " + std::to_string(d.steps);
    return "LOCKED";
}

GameObject& openAchievementsScreen(Scene& scene, const LocalGameServices& services) {
    GameObject& screen = screenWithTitle(scene, "achievements screen", "ACHIEVEMENTS");
    const auto& table = services.table();
    // Two columns of rows, each with the title, the description and where it stands.
    const std::size_t perColumn = (table.size() + 1) / 2;
    // The left column is filled first and takes the odd one out. With 7 achievements perColumn is
    // 4: rows 0 to 3 go left and 4 to 6 right, and index 5 lands at y = 130 + 84 * (5 % 4) = 214.
    for (std::size_t i = 0; i < table.size(); ++i) {
        const AchievementDef& d = table[i];
        const float x = i < perColumn ? 40.0f : 980.0f;
        const float y = 130 + 84 * static_cast<float>(i % std::max<std::size_t>(perColumn, 1));
        GameObject& row = scene.createObject(d.name, &screen);
        Panel& back = row.addComponent<Panel>();
        back.rect = screenBox(x, y, 900, 78);
        back.color = kRow;
        const AchievementProgress p = services.progress(d.id);
        // Only incremental achievements get a bar, a strip along the bottom 8 units of the 78-unit
        // row. 7 steps of 10 fill it to 0.7.
        if (d.incremental()) {
            Image& bar = scene.createObject("progress", &row).addComponent<Image>();
            bar.rect = screenBox(x, y + 70, 900, 8);
            bar.color = kDone;
            bar.fillMethod = FillMethod::Horizontal;
            bar.fillAmount = static_cast<float>(p.steps) / static_cast<float>(d.steps);
        }
        addScreenLabel(scene, row, screenBox(x + 20, y + 2, 560, 40), 32, d.title,
                       TextAlignment::Left)
            .color = p.unlocked ? kDone : Color{1, 1, 1, 1};
        addScreenLabel(scene, row, screenBox(x + 20, y + 38, 560, 32), 24, d.description,
                       TextAlignment::Left)
            .color = kDim;
        addScreenLabel(scene, row, screenBox(x + 560, y + 10, 320, 56), 30,
                       achievementStatus(services, d.id), TextAlignment::Right)
            .color = p.unlocked ? kDone : kDim;
    }
    return screen;
}

GameObject& openLeaderboardScreen(Scene& scene, const LocalGameServices& services,
                                  const std::string& board) {
    GameObject& screen = screenWithTitle(scene, "leaderboard screen", "LEADERBOARD: LEVELS WON");
    // The list arrives best first and already cut to the number shown, so the index gives the rank
    // directly.
    const std::vector<ScoreEntry> scores = services.scores(board);
    if (scores.empty())
        addScreenLabel(scene, screen, screenBox(360, 480, 1200, 80), 44,
                       "Win a level to put your village on the board");
    for (std::size_t i = 0; i < scores.size(); ++i) {
        const float y = 150 + 86 * static_cast<float>(i);
        GameObject& row = scene.createObject("score", &screen);
        Panel& back = row.addComponent<Panel>();
        back.rect = screenBox(360, y, 1200, 76);
        back.color = kRow;
        addScreenLabel(scene, row, screenBox(380, y, 120, 76), 40, std::to_string(i + 1) + ".",
                       TextAlignment::Left);
        // The store holds this player's scores alone, so the same account name stands in each row.
        addScreenLabel(scene, row, screenBox(500, y, 500, 76), 40, services.accountName(),
                       TextAlignment::Left);
        addScreenLabel(scene, row, screenBox(1000, y, 220, 76), 40, std::to_string(scores[i].score),
                       TextAlignment::Right)
            .color = kDone;
        addScreenLabel(scene, row, screenBox(1240, y, 300, 76), 30, scores[i].postedOn,
                       TextAlignment::Right)
            .color = kDim;
    }
    return screen;
}

}  // namespace village
