// The interface drawn larger: groups grow into their share of the room around them and never
// onto each other, a finger is mapped back to the layout, and a scale of 1 changes nothing.
#include "platform/ui/interface_zoom.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/scene/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/panel.h"
#include "platform/ui/text.h"

namespace village {
namespace {

bool overlap(const RectLayout& a, const RectLayout& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

bool onScreen(const RectLayout& r) {
    return r.position.x >= 0 && r.position.y >= 0 &&
           r.position.x + r.size.x <= RectLayout::kReferenceWidth + 0.01f &&
           r.position.y + r.size.y <= RectLayout::kReferenceHeight + 0.01f;
}

class InterfaceZoomTest : public ::testing::Test {
  protected:
    Button& button(const char* name, RectLayout at, GameObject* parent = nullptr) {
        Button& b = scene.createObject(name, parent).addComponent<Button>();
        b.rect = at;
        return b;
    }
    void TearDown() override { zoom.clear(); }
    Engine engine;
    Scene& scene = engine.newScene();
    InterfaceZoom zoom;
};

TEST_F(InterfaceZoomTest, GroupsGrowIntoTheirRoomWithoutMeetingAndStayOnScreen) {
    // A row along the bottom edge, 20 apart; a lone button in the middle with a caption under it.
    std::vector<Button*> row;
    for (int i = 0; i < 5; ++i)
        row.push_back(&button("row", {{20 + 260 * static_cast<float>(i), 900}, {240, 160}}));
    Button& lone = button("lone", {{860, 400}, {200, 100}});
    Text& caption = lone.gameObject().addComponent<Text>();
    caption.rect = {{860, 470}, {200, 30}};
    Text& other = scene.createObject("under").addComponent<Text>();
    other.rect = {{860, 560}, {200, 40}};  // 60 below the lone button: each may take 30
    Text& above = scene.createObject("above").addComponent<Text>();
    above.rect = {{860, 340}, {200, 40}};  // 20 above: 10 each

    zoom.update(scene, 1.5f);
    std::vector<RectLayout> shown;
    for (Button* b : row) shown.push_back(zoom.shown(*b, b->rect));
    shown.push_back(zoom.shown(lone, lone.rect));
    shown.push_back(zoom.shown(other, other.rect));
    shown.push_back(zoom.shown(above, above.rect));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        EXPECT_TRUE(onScreen(shown[i])) << i;
        for (std::size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlap(shown[i], shown[j])) << i << " and " << j;
    }
    // The row had little room and grew a little; the lone button as much as the gap below allows.
    EXPECT_GT(zoom.factor(*row[2]), 1.0f);
    EXPECT_LT(zoom.factor(*row[2]), 1.1f);
    EXPECT_NEAR(zoom.factor(lone), 1.4f, 0.001f);
    // Its caption grows with it, in the same place on it.
    const RectLayout c = zoom.shown(caption, caption.rect);
    const RectLayout l = shown[5];
    EXPECT_FLOAT_EQ(c.position.y - l.position.y, 70 * zoom.factor(lone));
    // A finger where the button is shown lands on it in the layout.
    const Vec2 edge{l.position.x + 2, l.position.y + 2};
    EXPECT_FALSE(lone.rect.contains(edge));
    EXPECT_TRUE(lone.rect.contains(zoom.toLayout(lone, edge)));
}

TEST_F(InterfaceZoomTest, AScreensChildrenGrowAsTheirOwnGroupsAndPanelsStay) {
    // A pause screen over a busy field: its buttons meet only each other.
    for (int i = 0; i < 8; ++i)
        button("field", {{20 + 240 * static_cast<float>(i), 420}, {230, 160}});
    GameObject& screen = scene.createObject("pause");
    Panel& cover = screen.addComponent<Panel>();
    cover.rect = {{0, 0}, {1920, 1080}};
    Button& resume = button("resume", {{760, 420}, {400, 110}}, &screen);
    Button& quit = button("quit", {{760, 700}, {400, 110}}, &screen);

    zoom.update(scene, 1.25f);
    EXPECT_FLOAT_EQ(zoom.factor(resume), 1.25f);
    EXPECT_FLOAT_EQ(zoom.factor(quit), 1.25f);
    EXPECT_FALSE(overlap(zoom.shown(resume, resume.rect), zoom.shown(quit, quit.rect)));
    const RectLayout still = zoom.shown(cover, cover.rect);
    EXPECT_EQ(still.size, cover.rect.size);

    zoom.update(scene, 1);
    EXPECT_EQ(zoom.shown(resume, resume.rect).position, resume.rect.position);
    EXPECT_FLOAT_EQ(zoom.factor(resume), 1);
}

}  // namespace
}  // namespace village
