// Sprites drawn into a software renderer on a plain surface: no display needed.
#include "platform/sdl/sprite_drawer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "platform/base/paths.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/scene/engine.h"
#include "platform/sdl/painter.h"

namespace village {
namespace {

// Two 2 × 2 unit squares, a red one and a blue one, and one whose left half is green.
constexpr const char* kBook = R"({
  "pixelsPerUnit": 32,
  "sprites": {
    "red":  {"size": [2, 2], "pivot": [0.5, 0.5], "shapes": [{"rect": [0, 0, 1, 1], "color": "#ff0000"}]},
    "blue": {"size": [2, 2], "pivot": [0.5, 0.5], "shapes": [{"rect": [0, 0, 1, 1], "color": "#0000ff"}]},
    "half": {"size": [2, 2], "pivot": [0.5, 0.5], "shapes": [{"rect": [0, 0, 0.5, 1], "color": "#00ff00"}]}
  },
  "figures": {"pair": [{"part": "body", "sprite": "red", "at": [0, 0]},
                       {"part": "hat", "sprite": "blue", "at": [0, 2], "on": "body"}]}
})";

// The whole picture as 0xRRGGBB values, row by row.
std::vector<std::uint32_t> pixels(SDL_Surface* surface) {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) out.push_back(row[x] & 0xffffff);
    }
    return out;
}

class SpriteDrawerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(renderer, nullptr) << SDL_GetError();
        painter = std::make_unique<Painter>(renderer);
        std::vector<std::string> errors;
        drawer = std::make_unique<SpriteDrawer>(*painter, ShapeBook::parse(kBook, "test", &errors));
        ASSERT_TRUE(errors.empty()) << errors[0];
        Scene& s = engine.newScene();
        GameObject& cam = s.createObject("Main Camera");
        cam.tag = "MainCamera";
        cam.addComponent<Camera>().orthographicSize = 4.5f;  // 180 px / 9 units = 20 px a unit
        cam.getComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    }
    void TearDown() override {
        drawer.reset();
        painter.reset();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SpriteRenderer& sprite(const char* name, Vec2 at, int order) {
        GameObject& o = engine.scene().createObject(name);
        o.transform().setPosition(at);
        SpriteRenderer& r = o.addComponent<SpriteRenderer>();
        r.sprite = name;
        r.sortingOrder = order;
        return r;
    }
    // The picture of a sprite named `name` drawn alone at the middle, posed by `pose`, over
    // kGround (0xRRGGBB), with what cannot show left out or not.
    static constexpr std::uint32_t kGround = 0x203040;
    std::vector<std::uint32_t> drawnAlone(const char* name, bool leaveOut,
                                          const std::function<void(SpriteRenderer&)>& pose) {
        drawer->setLeaveOutClear(leaveOut);
        for (SpriteRenderer* r : engine.scene().findAll<SpriteRenderer>()) r->setEnabled(false);
        pose(sprite(name, {0, 0}, 0));
        SDL_FillRect(surface, nullptr, 0xff000000 | kGround);
        engine.runFrames(1);
        drawer->draw(engine, Letterbox::fit(320, 180));
        SDL_RenderPresent(renderer);
        return pixels(surface);
    }
    // The colour at a world point, as 0xRRGGBB.
    std::uint32_t at(Vec2 world) {
        engine.runFrames(1);
        drawer->draw(engine, Letterbox::fit(320, 180));
        SDL_RenderPresent(renderer);
        const int x = static_cast<int>(160 + world.x * 20), y = static_cast<int>(90 - world.y * 20);
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        return reinterpret_cast<const std::uint32_t*>(row)[x] & 0xffffff;
    }

    Engine engine;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<SpriteDrawer> drawer;
};

TEST_F(SpriteDrawerTest, HigherSortingOrderIsDrawnInFront) {
    SpriteRenderer& red = sprite("red", {0, 0}, 5);
    SpriteRenderer& blue = sprite("blue", {1, 0}, 2);
    EXPECT_EQ(at({0.5f, 0}), 0xff0000u);
    EXPECT_EQ(at({1.5f, 0}), 0x0000ffu);
    blue.sortingOrder = 6;
    EXPECT_EQ(at({0.5f, 0}), 0x0000ffu);
    blue.setEnabled(false);
    EXPECT_EQ(at({0.5f, 0}), 0xff0000u);
    red.gameObject().setActive(false);
    EXPECT_EQ(at({0.5f, 0}), 0x000000u);
}

// A renderer keeps what its sprite name was found as from frame to frame: a new name, a
// figure's name, a drawer that forgot its textures and another drawer must all find it anew.
TEST_F(SpriteDrawerTest, ASpriteSwitchedToAnotherNameShowsTheNewOne) {
    SpriteRenderer& r = sprite("red", {0, 0}, 0);
    EXPECT_EQ(at({0, 0}), 0xff0000u);
    r.sprite = "blue";
    EXPECT_EQ(at({0, 0}), 0x0000ffu);
    r.sprite = "pair";  // a figure: its body is red
    EXPECT_EQ(at({0, 0}), 0xff0000u);
    r.sprite = "half";
    EXPECT_EQ(at({-0.5f, 0}), 0x00ff00u);
    drawer->clearCache();
    EXPECT_EQ(at({-0.5f, 0}), 0x00ff00u);
    r.sprite = "no such sprite";
    EXPECT_EQ(at({-0.5f, 0}), 0x000000u);
    r.sprite = "blue";
    std::vector<std::string> errors;
    drawer = std::make_unique<SpriteDrawer>(*painter, ShapeBook::parse(kBook, "test", &errors));
    EXPECT_EQ(at({0, 0}), 0x0000ffu);
}

TEST_F(SpriteDrawerTest, MirroredSpritesShowTheirOtherSide) {
    SpriteRenderer& half = sprite("half", {0, 0}, 0);
    EXPECT_EQ(at({-0.5f, 0}), 0x00ff00u);
    EXPECT_EQ(at({0.5f, 0}), 0x000000u);
    half.flipX = true;
    EXPECT_EQ(at({0.5f, 0}), 0x00ff00u);
    half.flipX = false;
    half.transform().setLocalScale({-1, 1});  // a figure turned to walk left
    EXPECT_EQ(at({0.5f, 0}), 0x00ff00u);
    EXPECT_EQ(at({-0.5f, 0}), 0x000000u);
}

TEST_F(SpriteDrawerTest, FigurePartsFollowTheirPartObjectsAndCarriers) {
    SpriteRenderer& pair = sprite("pair", {0, -2}, 0);
    GameObject& body = engine.scene().createObject("body", &pair.gameObject());
    EXPECT_EQ(at({0, -2}), 0xff0000u);
    EXPECT_EQ(at({0, 0}), 0x0000ffu);  // the hat sits 2 above the body
    // The body falls over to the right (a death pose): the hat goes with it.
    body.transform().setLocalRotation(-90);
    EXPECT_EQ(at({2, -2}), 0x0000ffu);
    EXPECT_EQ(at({0, 0}), 0x000000u);
    body.setActive(false);
    EXPECT_EQ(at({0, -2}), 0x000000u);
}

TEST_F(SpriteDrawerTest, AFigureFollowsPartObjectsMadeRenamedAndReplacedAfterItsFirstFrame) {
    // The drawer keeps what it found the parts as between frames: none of these may go unseen.
    SpriteRenderer& pair = sprite("pair", {0, -2}, 0);
    EXPECT_EQ(at({0, -2}), 0xff0000u) << "no body object: the body at rest";
    GameObject& body = engine.scene().createObject("body", &pair.gameObject());
    body.transform().setLocalPosition({3, 0});
    EXPECT_EQ(at({3, -2}), 0xff0000u) << "made";
    body.name = "fallen";
    EXPECT_EQ(at({0, -2}), 0xff0000u) << "renamed: no body object again";
    EXPECT_EQ(at({3, -2}), 0x000000u);
    engine.scene().destroy(body);
    engine.scene().createObject("body", &pair.gameObject()).transform().setLocalPosition({-3, 0});
    EXPECT_EQ(at({-3, -2}), 0xff0000u) << "replaced";
    EXPECT_EQ(at({0, -2}), 0x000000u);
}

TEST_F(SpriteDrawerTest, PartsTurnWithTheirFigureAndTheOtherWayWhenItFacesLeft) {
    // A 2 × 2 tool whose pivot is the middle of its left edge: it sticks out to the right.
    std::vector<std::string> errors;
    drawer = std::make_unique<SpriteDrawer>(*painter, ShapeBook::parse(R"({"sprites": {"tool":
        {"size": [2, 0.5], "pivot": [0, 0.5], "shapes": [{"rect": [0, 0, 1, 1], "color": "#ffffff"}]}}})",
                                                                       "t", &errors));
    GameObject& unit = engine.scene().createObject("unit");
    GameObject& tool = engine.scene().createObject("tool", &unit);
    tool.addComponent<SpriteRenderer>().sprite = "tool";
    tool.transform().setLocalRotation(90);  // swung up
    EXPECT_EQ(at({0.1f, 1.5f}), 0xffffffu);
    EXPECT_EQ(at({1.5f, 0.1f}), 0x000000u);
    unit.transform().setLocalScale(
        {-1, 1});  // walking left: the tool sticks out leftward, still up
    EXPECT_EQ(at({-0.1f, 1.5f}), 0xffffffu);
    tool.transform().setLocalRotation(-30);  // a strike downward, mirrored: down and to the left
    EXPECT_EQ(at({-1.3f, -0.7f}), 0xffffffu);
    EXPECT_EQ(at({1.3f, -0.7f}), 0x000000u);
}

TEST_F(SpriteDrawerTest, TheSkyFillsTheFieldAndLeavesTheBarsAlone) {
    engine.scene().findAll<Camera>().front()->backgroundColor = {0.2f, 0.4f, 0.6f, 1};
    const std::uint32_t sky = 0x336699, bar = 0xff00ff;
    for (const Letterbox& box : {Letterbox::fit(320, 180), Letterbox{40, 20, 240, 135}}) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0xff, 0x00, 0xff));
        engine.runFrames(1);
        drawer->draw(engine, box);
        SDL_RenderPresent(renderer);
        const std::vector<std::uint32_t> p = pixels(surface);
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool field = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
                ASSERT_EQ(p[static_cast<std::size_t>(y * 320 + x)], field ? sky : bar)
                    << "box " << box.x << "," << box.y << " pixel " << x << "," << y;
            }
    }
}

TEST_F(SpriteDrawerTest, AnOpaqueBackdropFilledInBandsLooksAsWhenCopiedWhole) {
    // The same striped recipe twice, once marked opaque (its plain rows are filled, its seams
    // copied) and once not (copied whole); and a row of two colours, which is no band.
    std::vector<std::string> errors;
    const std::string stripes = R"("size": [4, 3], "pivot": [0.5, 0.5], "pixelsPerUnit": 10,
        "shapes": [{"rect": [0, 0, 1, 1], "color": "#7dbb55"},
                   {"rect": [0, 0.9, 1, 0.1], "color": "#8fcf62"},
                   {"rect": [0, 0.45, 0.5, 0.08], "color": "#203040"},
                   {"rect": [0, 0, 1, 0.35], "color": "#74b04d"}])";
    drawer = std::make_unique<SpriteDrawer>(
        *painter, ShapeBook::parse(R"({"sprites": {"banded": {"opaque": true, )" + stripes +
                                       R"(}, "whole": {)" + stripes +
                                       R"(}, "odd": {"opaque": "yes", )" + stripes + "}}}",
                                   "t", &errors));
    ASSERT_EQ(errors.size(), 1u) << "an opaque that is not true or false is reported";
    EXPECT_NE(errors[0].find("opaque"), std::string::npos) << errors[0];
    auto draw = [&](const char* name, Color tint) {
        Scene& s = engine.scene();
        for (SpriteRenderer* r : s.findAll<SpriteRenderer>()) r->setEnabled(false);
        // Drawn at 40 pixels a unit, four a texture pixel, from the picture's corner (-80, -60):
        // the software renderer rounds part copies its own way, so the test keeps to whole pixels.
        SpriteRenderer& r = sprite(name, {0, 0}, 0);
        r.transform().setLocalScale({2, 2});
        r.color = tint;
        SDL_FillRect(surface, nullptr, 0);
        engine.runFrames(1);
        drawer->draw(engine, Letterbox::fit(320, 180));
        SDL_RenderPresent(renderer);
        return pixels(surface);
    };
    const std::size_t inMiddleBand = 50 * 320 + 167;
    std::uint32_t untinted = 0;
    for (Color tint : {Color{1, 1, 1, 1}, Color{0.5f, 0.8f, 1, 1}}) {
        const std::vector<std::uint32_t> banded = draw("banded", tint), whole = draw("whole", tint);
        // Tinted, renderers round the product their own way: a level either way is the same.
        const int slack = tint.g < 1 ? 1 : 0;
        int differing = 0;
        for (std::size_t i = 0; i < banded.size(); ++i)
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((banded[i] >> shift) & 0xff) -
                             static_cast<int>((whole[i] >> shift) & 0xff)) > slack) {
                    ++differing;
                    break;
                }
        EXPECT_EQ(differing, 0) << "tint " << tint.g;
        if (tint.g == 1) untinted = banded[inMiddleBand];
    }
    EXPECT_EQ(untinted, 0x7dbb55u);
    EXPECT_NE(draw("banded", {0.5f, 0.8f, 1, 1})[inMiddleBand], untinted) << "the tint applies";
}

TEST_F(SpriteDrawerTest, ABackdropLeavesOutOnlyTheSeeThroughTopOfItsStrips) {
    // Backdrops wide enough for a texture of their own (600 x 30 pixels), with hills of several
    // heights: copied in strips that start below their clear top rows, the hills' plain insides
    // filled, they look as copied whole. The mountains have a solid foot across as well (plain
    // rows, filled on their own), and their strips' plain runs lie between it and the tops.
    struct Case {
        const char* what;
        const char* shapes;
    };
    const Case cases[] = {
        {"hills", R"({"ellipse": [0.5, 0.0], "radii": [0.04, 0.9], "color": "#5d9c4a"},
                     {"ellipse": [0.45, 0.0], "radii": [0.03, 0.4], "color": "#66a852"},
                     {"ellipse": [0.56, 0.0], "radii": [0.02, 0.6], "color": "#66a852"})"},
        {"mountains", R"({"ellipse": [0.5, 0.2], "radii": [0.04, 0.75], "color": "#4a4f67"},
                         {"ellipse": [0.44, 0.2], "radii": [0.03, 0.5], "color": "#2e3b72"},
                         {"rect": [0, 0, 1, 0.2], "color": "#4a5068"})"}};
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        drawer = std::make_unique<SpriteDrawer>(
            *painter, ShapeBook::parse(std::string(R"({"sprites": {"back": {"size": [60, 3],
                "pivot": [0.5, 0.5], "pixelsPerUnit": 10, "shapes": [)") +
                                           c.shapes + "]}}}",
                                       "t", &errors));
        ASSERT_TRUE(errors.empty()) << errors.front();
        auto draw = [&](bool leaveOut) {
            return drawnAlone("back", leaveOut, [](SpriteRenderer& r) {
                r.transform().setLocalScale({2, 2});  // four screen pixels a texture pixel
            });
        };
        const std::vector<std::uint32_t> whole = draw(false), strips = draw(true);
        int differing = 0, drawn = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            differing += strips[i] != whole[i];
            drawn += whole[i] != kGround;
        }
        EXPECT_EQ(differing, 0) << c.what;
        EXPECT_GT(drawn, 2000) << c.what << ": the backdrop is in view";
    }
}

TEST_F(SpriteDrawerTest, ASpriteCopiesOnlyTheBoxOfItsShapesAndLooksAsCopiedWhole) {
    // A sprite whose shapes of every kind leave a clear margin on all four sides, at four screen
    // pixels a texture pixel from a whole pixel: copied as the box of its shapes, it must look
    // as copied whole, facing either way, upside down, and both.
    std::vector<std::string> errors;
    drawer = std::make_unique<SpriteDrawer>(
        *painter, ShapeBook::parse(R"({"sprites": {"odd": {"size": [4, 3], "pivot": [0.5, 0.5],
            "pixelsPerUnit": 10, "shapes": [
              {"circle": [0.3, 0.55], "radius": 0.08, "color": "#d04030"},
              {"ellipse": [0.55, 0.3], "radii": [0.1, 0.12], "color": "#3060c0"},
              {"polygon": [[0.6, 0.6], [0.7, 0.8], [0.5, 0.75]], "color": "#f0c020"},
              {"line": [[0.25, 0.25], [0.4, 0.4]], "width": 0.04, "color": "#20a040"},
              {"rect": [0.62, 0.2, 0.1, 0.1], "round": 0.02, "color": "#808080"}]}}})",
                                   "t", &errors));
    ASSERT_TRUE(errors.empty()) << errors.front();
    struct Case {
        const char* what;
        bool flipX;
        Vec2 scale;
        float turn;
    };
    const Case cases[] = {{"straight", false, {2, 2}, 0},
                          {"facing left", true, {2, 2}, 0},
                          {"upside down", false, {2, -2}, 0},
                          {"upside down, mirrored", false, {-2, -2}, 0},
                          {"turned", false, {2, 2}, 30}};
    for (const Case& c : cases) {
        auto draw = [&](bool leaveOut) {
            return drawnAlone("odd", leaveOut, [&](SpriteRenderer& r) {
                r.flipX = c.flipX;
                r.transform().setLocalScale(c.scale);
                r.transform().setLocalRotation(c.turn);
            });
        };
        const std::vector<std::uint32_t> whole = draw(false), inked = draw(true);
        int differing = 0, ink = 0;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            differing += inked[i] != whole[i];
            ink += whole[i] != kGround;
        }
        EXPECT_EQ(differing, 0) << c.what;
        EXPECT_GT(ink, 1500) << c.what << ": the shapes are in view";
    }
}

TEST(ShapeBookTest, TheGameRecipesLoadAndCoverEveryFigurePart) {
    std::vector<std::string> errors;
    const ShapeBook book = ShapeBook::load(dataFolder() + "/shapes.json", &errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    for (const char* kind :
         {"farmer", "woodcutter", "miner", "sword", "archer", "spear", "enemy", "enemyArcher"})
        for (const char* part : {".body", ".head", ".tool"})
            EXPECT_NE(book.sprite(std::string(kind) + part), nullptr) << kind << part;
    for (const char* name : {"home", "enemyHome", "paddy", "tree", "rock", "arrow", "stone",
                             "cat.body", "coin", "gem"})
        EXPECT_NE(book.sprite(name), nullptr) << name;
}

TEST(ShapeBookTest, FaultyEntriesAreReportedAndLeftOut) {
    std::vector<std::string> errors;
    const ShapeBook book = ShapeBook::parse(R"({"sprites": {
        "ok": {"size": [1, 1], "shapes": [{"circle": [0.5, 0.5], "radius": 0.4, "color": "#abc"}]},
        "noSize": {"shapes": []},
        "badColour": {"size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "color": "red"}]},
        "huge": {"size": [60, 60], "pixelsPerUnit": 512, "shapes": []},
        "oddShape": {"size": [1, 1], "shapes": [{"star": [0, 0]}]}},
      "figures": {"lost": [{"part": "a", "sprite": "missing"}],
                  "orphan": [{"part": "b", "sprite": "ok", "on": "nobody"}]}})",
                                            "t", &errors);
    EXPECT_NE(book.sprite("ok"), nullptr);
    EXPECT_EQ(book.spriteCount(), 1u);
    EXPECT_EQ(errors.size(), 6u);
    EXPECT_EQ(book.figure("orphan"), nullptr);
    Color c;
    EXPECT_TRUE(parseColor("#ff000080", &c));
    EXPECT_NEAR(c.a, 0.5f, 0.01f);
    EXPECT_FALSE(parseColor("#12", &c));
}

TEST(ShapeBookTest, APaletteSwapsTheListedColoursAndLeavesTheRest) {
    std::vector<std::string> errors;
    const ShapeBook book = ShapeBook::parse(R"({"sprites": {
        "coat": {"size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "color": "#2f6fc4"},
                                            {"circle": [0.5, 0.5], "radius": 0.2, "color": "#fff"}]},
        "rock": {"size": [1, 1], "shapes": [{"rect": [0, 0, 1, 1], "color": "#777"}]}},
      "palettes": {"enemy": {"#2f6fc4": "#7d2323"}, "broken": {"#2f6fc4": "red"}}})",
                                            "t", &errors);
    ASSERT_EQ(errors.size(), 1u) << "the broken palette is reported and left out";
    const SpriteRecipe* worn = book.sprite("coat@enemy");
    ASSERT_NE(worn, nullptr);
    Color red, white;
    parseColor("#7d2323", &red);
    parseColor("#fff", &white);
    EXPECT_EQ(worn->shapes[0].color, red);
    EXPECT_EQ(worn->shapes[1].color, white);
    EXPECT_NE(book.sprite("coat")->shapes[0].color, red) << "the plain look stays as it was";
    EXPECT_EQ(book.sprite("rock@enemy"), book.sprite("rock")) << "nothing to swap: the same look";
    EXPECT_EQ(book.sprite("coat@broken"), book.sprite("coat"));
    EXPECT_EQ(book.sprite("missing@enemy"), nullptr);

    // The game's own palette gives every kind of the player's a look without the player's blue.
    const ShapeBook game = ShapeBook::load(dataFolder() + "/shapes.json", &errors);
    Color blue;
    parseColor("#2f6fc4", &blue);
    for (const char* kind : {"farmer", "woodcutter", "miner", "sword", "archer", "spear", "cat"})
        for (const char* part : {".body", ".head", ".tool"}) {
            const SpriteRecipe* r = game.sprite(std::string(kind) + part + "@enemy");
            ASSERT_NE(r, nullptr) << kind << part;
            for (const Shape& s : r->shapes) EXPECT_NE(s.color, blue) << kind << part;
        }
}

}  // namespace
}  // namespace village
