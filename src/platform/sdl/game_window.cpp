#include "platform/sdl/game_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <future>
#include <utility>

#include "platform/base/debug_log.h"
#include "platform/base/paths.h"
#include "platform/scene/engine.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/picture_textures.h"
#include "platform/sdl/sprite_drawer.h"
#include "platform/sdl/ui_drawer.h"
#include "platform/sdl/window_input.h"
#include "platform/settings/settings.h"
#include "platform/ui/interface_scale.h"
#include "platform/ui/interface_zoom.h"
#include "platform/ui/text_field.h"

namespace village {
namespace {

// Key names as the buttons' shortcut labels write them.
std::string keyName(SDL_Keycode key) {
    if (key == SDLK_ESCAPE) return "Esc";
    if (key == SDLK_SPACE) return "Space";
    const char* name = SDL_GetKeyName(key);
    return name ? name : "";
}

// A strip across the top of the picture, over everything else, while the player's progress is not
// reaching the disk.
void drawSaveWarning(Painter& painter, const Letterbox& box, const std::string& text) {
    const float scale = box.scale();
    const PixelRect strip{static_cast<float>(box.x), static_cast<float>(box.y),
                          static_cast<float>(box.w), 72 * scale};
    painter.fillRect(strip, {0.6f, 0.08f, 0.06f, 0.94f});
    const PixelRect inner{strip.x + 24 * scale, strip.y, strip.w - 48 * scale, strip.h};
    painter.text(text, 34 * scale, {1, 1, 1, 1}, inner, TextAlign::Center);
}

// With VILLAGE_FIRST_FRAME_MARK set, the moment the first picture is shown goes to the standard
// error as microseconds of the system clock, for timing start-up from outside.
void markFirstFrame() {
    static bool marked = false;
    if (marked || !std::getenv("VILLAGE_FIRST_FRAME_MARK")) return;
    marked = true;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "village: first frame shown at %lld us\n",
                 static_cast<long long>(
                     std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
}

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string* error) {
    // Fingers arrive as finger events; the mouse events SDL would make from them would count twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drawing nowhere; a player would wait for a window that
    // never shows. Only a run that asked for it (a screenshot, or SDL_VIDEODRIVER) gets that.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !options.allowOffscreen &&
        !(chosen && *chosen)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        *error = "no display (DISPLAY is not set or no X server answers)";
        return nullptr;
    }
    // The sprites' recipes are read while the window and its renderer open (the renderer's
    // driver takes the longest part of the start-up). Not before SDL's start: it may fork a
    // helper (the session bus's), and a child forked while another thread holds the
    // allocator's lock can hang, and its parent with it.
    std::vector<std::string> shapeErrors;
    auto readShapes = [&shapeErrors] {
        return ShapeBook::load(dataFolder() + "/shapes.json", &shapeErrors);
    };
#ifdef __EMSCRIPTEN__
    std::future<ShapeBook> shapes = std::async(std::launch::deferred, readShapes);
#else
    std::future<ShapeBook> shapes = std::async(std::launch::async, readShapes);
#endif
    std::unique_ptr<GameWindow> w(new GameWindow());
    w->options_ = options;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    if (options.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
#ifdef __EMSCRIPTEN__
    flags |= SDL_WINDOW_ALLOW_HIGHDPI;  // sharp on a phone's dense screen
#endif
    w->window_ =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(options.width, 320), std::max(options.height, 180), flags);
    if (!w->window_) {
        *error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetWindowMinimumSize(w->window_, 320, 180);
#ifdef __EMSCRIPTEN__
    // The 2D renderer never tests depth; without a depth buffer the browser has one buffer less
    // to clear and keep each frame.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif
    const Uint32 vsync = options.vsync && options.frames == 0 ? SDL_RENDERER_PRESENTVSYNC : 0;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_ACCELERATED | vsync);
    if (!w->renderer_) {
        debugLog(std::string("window: no accelerated renderer (") + SDL_GetError() +
                 "), drawing in software");
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!w->renderer_) {
        *error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    w->painter_ = std::make_unique<Painter>(w->renderer_);
    w->ui_ = std::make_unique<UiDrawer>(*w->painter_);
    w->sprites_ = std::make_unique<SpriteDrawer>(*w->painter_, shapes.get());
    for (const std::string& e : shapeErrors) debugLog("shapes: " + e);
    w->ui_->setSpriteImages(
        [s = w->sprites_.get()](const std::string& name, const PixelRect& box, Color tint) {
            return s->drawIcon(name, box, tint);
        });
    w->pictures_ = std::make_unique<PictureTextures>(w->renderer_);
    w->ui_->setPictures([p = w->pictures_.get()](int id, const PixelRect& box, Color tint) {
        return p->draw(id, box, tint);
    });
    w->input_ = std::make_unique<WindowInput>();
    // Text comes only while a field holds the keyboard; on a touch device starting it shows the
    // on-screen keyboard, kept clear of the field.
    SDL_StopTextInput();
    TextField::setKeyboardHook([win = w.get()](bool shown, const RectLayout& field) {
        if (!shown) {
            SDL_StopTextInput();
            return;
        }
        const Letterbox box = win->layout();
        const PixelRect r = box.toWindow(field);
        SDL_Rect at{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w),
                    static_cast<int>(r.h)};
        SDL_SetTextInputRect(&at);
        SDL_StartTextInput();
    });
    return w;
}

GameWindow::~GameWindow() {
    TextField::setKeyboardHook({});
    sprites_.reset();
    ui_.reset();
    pictures_.reset();
    painter_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (TTF_WasInit()) TTF_Quit();
    // The video subsystem stays up until the process ends: shutting it down unloads the X
    // libraries while their own caches still point into them, which leak checkers report.
}

Letterbox GameWindow::layout() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return Letterbox::fit(w, h);
}

void GameWindow::attach(Engine& engine) {
    engine.setWindow(this);
    engine.addSystem(FramePhase::Input, [this, &engine] {
        // Where the interface stands this frame, for the taps about to land on it.
        InterfaceZoom::screen().update(engine.scene(), InterfaceScale::get());
        input_->apply(engine.scene());
        ui_->setPressed(input_->pressed());
    });
    engine.addSystem(FramePhase::Render, [this, &engine] { draw(engine); });
    input_->onWorldTap = [this, &engine](Vec2 p) { sprites_->tap(engine, p); };
}

void GameWindow::draw(Engine& engine) {
    const Letterbox box = layout();
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect clip{box.x, box.y, box.w, box.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    sprites_->draw(engine, box);
    InterfaceZoom::screen().update(engine.scene(), InterfaceScale::get());
    ui_->draw(engine.scene(), box);
    if (const std::string& unsaved = engine.settings().problem(); !unsaved.empty())
        drawSaveWarning(*painter_, box, unsaved);
    SDL_RenderSetClipRect(renderer_, nullptr);
    painter_->endFrame();
}

bool GameWindow::pollEvents() {
    int winW = 1, winH = 1, outW = 1, outH = 1;
    Letterbox box;
    // Asked again after a change of size (full screen, a resize) within the same batch of events,
    // so that a click right after it lands where the new picture shows it.
    auto measure = [&] {
        SDL_GetWindowSize(window_, &winW, &winH);
        SDL_GetRendererOutputSize(renderer_, &outW, &outH);
        winW = std::max(winW, 1);
        winH = std::max(winH, 1);
        box = Letterbox::fit(outW, outH);
    };
    measure();
    // Window points to reference pixels, through the renderer's pixels (high-density screens).
    auto toRef = [&](float x, float y) {
        return box.toReference({x * static_cast<float>(outW) / static_cast<float>(winW),
                                y * static_cast<float>(outH) / static_cast<float>(winH)});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                    input_->queue({InputEvent::Kind::FocusLost});
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) measure();
                break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The renderer lost what was drawn into textures (on some systems after a switch
                // to full screen), or every texture (a lost device): the sprite and label pages
                // are painted again, and the pictures made again, as they are drawn.
                debugLog("window: the renderer lost its textures; painting them again");
                sprites_->clearCache();
                painter_->clearCache();
                if (e.type == SDL_RENDER_DEVICE_RESET) pictures_->clear();
                break;
            case SDL_TEXTINPUT:
                input_->queue({InputEvent::Kind::Text, 0, {}, e.text.text});
                break;
            case SDL_KEYDOWN:
                // A held Backspace keeps erasing; other keys act once.
                if (e.key.repeat && e.key.keysym.sym != SDLK_BACKSPACE) break;
                if (e.key.keysym.sym == SDLK_F11) {
                    toggleFullScreen();
                    break;
                }
                input_->queue({InputEvent::Kind::Key, 0, {}, keyName(e.key.keysym.sym)});
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                input_->queue(
                    {e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::Press
                                                   : InputEvent::Kind::Release,
                     -1, toRef(static_cast<float>(e.button.x), static_cast<float>(e.button.y))});
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID || !(e.motion.state & SDL_BUTTON_LMASK))
                    break;
                input_->queue(
                    {InputEvent::Kind::Move, -1,
                     toRef(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                const InputEvent::Kind kind = e.type == SDL_FINGERDOWN ? InputEvent::Kind::Press
                                              : e.type == SDL_FINGERUP ? InputEvent::Kind::Release
                                                                       : InputEvent::Kind::Move;
                // Finger ids are only unique per touch device; keep them apart from the mouse's -1.
                const long long id = static_cast<long long>(e.tfinger.fingerId & 0xffffff) +
                                     (static_cast<long long>(e.tfinger.touchId & 0xff) << 24) + 1;
                input_->queue({kind, id,
                               toRef(e.tfinger.x * static_cast<float>(winW),
                                     e.tfinger.y * static_cast<float>(winH))});
                break;
            }
            default:
                break;
        }
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const float dx =
        static_cast<float>(keys[SDL_SCANCODE_RIGHT]) - static_cast<float>(keys[SDL_SCANCODE_LEFT]);
    const float dy =
        static_cast<float>(keys[SDL_SCANCODE_UP]) - static_cast<float>(keys[SDL_SCANCODE_DOWN]);
    input_->setKeyDirection({dx, dy});
    return !quit_;
}

void GameWindow::toggleFullScreen() {
    setFullScreen(!fullScreen());
}

bool GameWindow::fullScreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GameWindow::setFullScreen(bool on) {
    if (on == fullScreen()) return;
    if (on) SDL_GetWindowSize(window_, &windowedSize_.first, &windowedSize_.second);
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        debugLog(std::string("window: full screen refused: ") + SDL_GetError());
        return;
    }
    // Back to the window the player had, also where no window manager puts it back.
    if (!on && windowedSize_.first > 0)
        SDL_SetWindowSize(window_, windowedSize_.first, windowedSize_.second);
}

bool GameWindow::saveScreenshot(const std::string& path, std::string* error) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!shot) {
        *error = SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels,
                                   shot->pitch) == 0;
    if (ok) ok = IMG_SavePNG(shot, path.c_str()) == 0;
    if (!ok) *error = std::string("cannot write ") + path + ": " + SDL_GetError();
    SDL_FreeSurface(shot);
    return ok;
}

int GameWindow::run(Engine& engine) {
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = static_cast<double>(SDL_GetPerformanceFrequency());
    int frames = 0;
    for (;;) {
        // Closed before its frames were done, a run that wants a screenshot still leaves one,
        // of one more frame.
        const bool open = pollEvents() && !engine.quitRequested();
        if (!open && options_.screenshot.empty()) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        Micros delta = options_.fixedFrame;
        if (delta == 0) {
            delta = static_cast<Micros>(static_cast<double>(now - last) * 1e6 / ticksPerSecond);
            delta = std::clamp<Micros>(delta, 0, GameTime::kMaxFrame);
        }
        last = now;
        engine.frame(delta);
        ++frames;
        if ((options_.frames > 0 && frames >= options_.frames) || !open) {
            int status = 0;
            if (!options_.screenshot.empty()) {
                std::string error;
                if (!saveScreenshot(options_.screenshot, &error)) {
                    debugLog("screenshot: " + error);
                    SDL_Log("%s", error.c_str());
                    status = 1;
                }
            }
            SDL_RenderPresent(renderer_);
            markFirstFrame();
            return status;
        }
        SDL_RenderPresent(renderer_);
        markFirstFrame();
        if (afterFirstFrame_) std::exchange(afterFirstFrame_, {})();
        // Without vsync (or when the driver ignores it) keep to the frame rate the game asked for.
        const int fps = engine.screen().targetFrameRate > 0 ? engine.screen().targetFrameRate : 60;
        if (options_.fixedFrame == 0) {
            const double spent =
                static_cast<double>(SDL_GetPerformanceCounter() - now) / ticksPerSecond;
            const double budget = 1.0 / fps;
            if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000));
        }
    }
    return 0;
}

}  // namespace village
