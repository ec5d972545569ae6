#include "engine/hosts/sdl/sdl_window.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/hosts/sdl/sdl_canvas.h"
#include "engine/hosts/termination_signals.h"

namespace engine {
namespace {

SDL_Renderer* CreateRenderer(SDL_Window* window, bool vsync) {
    SDL_Renderer* renderer = nullptr;
    // With no GPU an accelerated renderer is an OpenGL rasterising on the processor: it draws no
    // faster than ours, costs a tenth of a second to start and some 90 MB. SDL_RENDER_DRIVER in the
    // environment still picks any renderer by name, whatever the flags ask.
    if (!SdlWindow::HasGpu("/dev/dri")) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer && vsync)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
}

bool DrawsNowhere(std::string_view driver) {
    return driver == "offscreen" || driver == "dummy";
}

// Whether SDL_VIDEODRIVER (one name, or several separated by commas) names the driver.
bool Requested(std::string_view driver) {
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (!asked) return false;
    std::string_view names(asked);
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        if (name.size() == driver.size() &&
            std::equal(name.begin(), name.end(), driver.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        if (comma == std::string_view::npos) break;
        names.remove_prefix(comma + 1);
    }
    return false;
}

}  // namespace

bool SdlWindow::HasGpu(const std::filesystem::path& deviceFolder) {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(deviceFolder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    (void)deviceFolder;
    return true;  // elsewhere the system's own renderer is the one to ask for
#endif
}

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options) {
    // Mouse clicks must not come back a second time as touches; touches still come as both, and the
    // mouse copies are recognised and skipped in Handle.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The software renderer draws into the window's own framebuffer. Left to itself SDL shows that
    // framebuffer through a GPU renderer's texture, and without a GPU that is a software OpenGL that
    // loads a shader compiler: a tenth of a second at start and some 90 MB for nothing. (SDL lets
    // SDL_FRAMEBUFFER_ACCELERATION in the environment of the run decide instead.)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("no window: SDL video did not start: ") + SDL_GetError());
        return nullptr;
    }
    // Where no display answers, SDL falls back to a driver that draws nowhere: a window nobody sees
    // that runs until killed. Only a run that asks for one of those (SDL_VIDEODRIVER) gets it.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver && DrawsNowhere(driver) && !Requested(driver)) {
        Log::Error(std::string("no window: no display to open it on (SDL found none and fell back to its '") +
                   driver +
                   "' driver); set DISPLAY or WAYLAND_DISPLAY, run with --headless, or ask for that driver "
                   "with SDL_VIDEODRIVER=" +
                   driver);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    int width = options.width > 0 ? options.width : Options{}.width;
    int height = options.height > 0 ? options.height : Options{}.height;
    std::unique_ptr<SdlWindow> result(new SdlWindow());
    if (options.keepAspect) {
        result->aspectWidth = width;
        result->aspectHeight = height;
    }
    result->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!result->window) {
        Log::Error(std::string("no window: ") + SDL_GetError());
        return nullptr;  // the destructor stops SDL video again
    }
    result->renderer = CreateRenderer(result->window, options.vsync);
    if (!result->renderer) {
        Log::Error(std::string("no window: no renderer: ") + SDL_GetError());
        return nullptr;
    }
    result->canvas = std::make_unique<SdlCanvas>(result->renderer);
    // Shown only now: making the renderer can take a tenth of a second (an OpenGL context on a
    // software rasteriser), and a window on screen before it would sit there empty meanwhile.
    SDL_ShowWindow(result->window);
    // SDL turns SIGINT and SIGTERM into SDL_QUIT, but only where nobody had a handler and the
    // SDL_NO_SIGNAL_HANDLERS hint is off; wherever it left the default in place, catch them ourselves.
    result->ownSignalHandlers = termination::Install();
    Vec2 drawable = result->DrawableSize();
    Log::Line("window " + std::to_string(width) + " x " + std::to_string(height) + ", drawable " +
              std::to_string(static_cast<int>(drawable.x)) + " x " +
              std::to_string(static_cast<int>(drawable.y)) + ", renderer " + result->RendererName());
    return result;
}

SdlWindow::~SdlWindow() {
    canvas.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    if (ownSignalHandlers) termination::Remove();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TextMeasurer& SdlWindow::Measurer() {
    return *canvas;
}

std::uint32_t SdlWindow::WindowId() const {
    return SDL_GetWindowID(window);
}

std::string SdlWindow::RendererName() const {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name) return "unknown";
    return info.name;
}

bool SdlWindow::IsSoftwareRenderer() const {
    SDL_RendererInfo info{};
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

Vec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 SdlWindow::LogicalSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

GameArea SdlWindow::Area() const {
    Vec2 drawable = DrawableSize();
    return GameArea::Fit(static_cast<int>(drawable.x), static_cast<int>(drawable.y), aspectWidth,
                         aspectHeight);
}

Vec2 SdlWindow::WindowToDrawable(float x, float y) const {
    Vec2 logical = LogicalSize(), drawable = DrawableSize();
    if (logical.x <= 0 || logical.y <= 0) return {x, y};
    return {x * drawable.x / logical.x, y * drawable.y / logical.y};
}

// Touch positions come as fractions of the whole window.
Vec2 SdlWindow::FingerToDrawable(float x, float y) const {
    Vec2 drawable = DrawableSize();
    return {x * drawable.x, y * drawable.y};
}

void SdlWindow::Present(const DrawList& list, Color clear) {
    Vec2 drawable = DrawableSize();
    GameArea area = Area();
    if (area.Covers(static_cast<int>(drawable.x), static_cast<int>(drawable.y))) {
        if (!canvas->FirstCommandCovers(list)) canvas->Clear(clear);
        canvas->Draw(list);
    } else {
        canvas->Clear(GameArea::BarColor(clear));
        // The viewport moves the list into the game area and keeps it there: what lies outside the
        // area's rectangle is cut off instead of spilling onto the bars.
        SDL_Rect viewport{area.x, area.y, area.width, area.height};
        SDL_RenderSetViewport(renderer, &viewport);
        if (!canvas->FirstCommandCovers(list)) canvas->FillViewport(clear);
        canvas->Draw(list);
        SDL_RenderSetViewport(renderer, nullptr);
    }
    SDL_RenderPresent(renderer);
    if (canvas->DrewStandIns()) redrawRequested = true;
}

void SdlWindow::ReleaseUnused() {
    canvas->DropUnused();
#ifdef __GLIBC__
    // Textures of several megabytes come and go while pieces move and screens fade; the C library
    // keeps the heap they were in unless asked, and a long game held four times what it uses.
    malloc_trim(0);
#endif
}

void SdlWindow::Poll() {
    pointer.pressedThisFrame = false;
    pointer.releasedThisFrame = false;
    keys.clear();
    if (pendingMove) {
        if (pointer.held) pointer.position = Area().ToLocal(*pendingMove);
        pendingMove.reset();
    }
    if (hasWaited) {
        hasWaited = false;
        Handle(*waited);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    if (ownSignalHandlers && termination::Take()) RequestQuit();
}

bool SdlWindow::WaitForEvent(int milliseconds) {
    if (hasWaited) return true;
    // A real event to fill: waiting with none only peeks, and SDL's own queue marker then counts as
    // an event, so the wait would end at once. Made once: a resting window allocates nothing.
    if (!waited) waited = std::make_unique<SDL_Event>();
    hasWaited = SDL_WaitEventTimeout(waited.get(), std::max(milliseconds, 0)) == 1;
    return hasWaited;
}

void SdlWindow::RequestQuit() {
    if (quitRequested) return;
    quitRequested = true;
    if (quitCallback) quitCallback();
}

bool SdlWindow::TakeRedrawRequest() {
    bool requested = redrawRequested;
    redrawRequested = false;
    return requested;
}

void SdlWindow::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    // A button released while the window was away never arrives; let go rather than drag forever.
    if (paused && pointer.held) LetGo();
    if (pauseCallback) pauseCallback(paused);
}

bool SdlWindow::Press(Vec2 drawablePoint) {
    GameArea area = Area();
    if (!area.Contains(drawablePoint)) return false;  // on the bars: the game has nothing there
    pointer.pressedThisFrame = true;
    pointer.held = true;
    pointer.position = area.ToLocal(drawablePoint);
    return true;
}

void SdlWindow::Release(Vec2 drawablePoint) {
    if (!pointer.held) return;  // pressed outside the window or the game area, or already let go
    pointer.position = Area().ToLocal(drawablePoint);
    pendingMove.reset();  // the release came later than any move still waiting
    LetGo();
}

void SdlWindow::TakeKey(int symbol, int modifiers, bool repeat) {
    KeyPress press;
    switch (symbol) {
        case SDLK_LEFT:
            press.key = Key::Left;
            break;
        case SDLK_RIGHT:
            press.key = Key::Right;
            break;
        case SDLK_UP:
            press.key = Key::Up;
            break;
        case SDLK_DOWN:
            press.key = Key::Down;
            break;
        case SDLK_TAB:
            press.key = Key::Tab;
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            press.key = Key::Enter;
            break;
        case SDLK_SPACE:
            press.key = Key::Space;
            break;
        case SDLK_ESCAPE:
            press.key = Key::Escape;
            break;
        default:
            return;
    }
    // A held arrow or Tab keeps stepping; a held Space, Enter or Escape acts once.
    const bool steps = press.key != Key::Enter && press.key != Key::Space && press.key != Key::Escape;
    if (repeat && !steps) return;
    press.shift = (modifiers & KMOD_SHIFT) != 0;
    keys.push_back(press);
}

void SdlWindow::LetGo() {
    if (!pointer.held) return;
    pointer.releasedThisFrame = true;
    pointer.held = false;
    fingerDown = false;
}

void SdlWindow::Move(Vec2 drawablePoint) {
    if (pointer.pressedThisFrame && pointer.held) {
        pendingMove = drawablePoint;
        return;
    }
    pointer.position = Area().ToLocal(drawablePoint);
}

void SdlWindow::HandleWindowEvent(const SDL_Event& event) {
    if (event.window.windowID != SDL_GetWindowID(window)) return;
    switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            redrawRequested = true;
            break;
        default:
            break;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
            SetPaused(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            redrawRequested = true;
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            RequestQuit();
            break;
        default:
            break;
    }
}

void SdlWindow::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            RequestQuit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            SetPaused(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            SetPaused(false);
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            redrawRequested = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (!pointer.held) Press(WindowToDrawable(event.button.x, event.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (!fingerDown) Release(WindowToDrawable(event.button.x, event.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || fingerDown) break;
            Move(WindowToDrawable(event.motion.x, event.motion.y));
            break;
        case SDL_KEYDOWN:
            if (event.key.windowID == SDL_GetWindowID(window))
                TakeKey(event.key.keysym.sym, event.key.keysym.mod, event.key.repeat != 0);
            break;
        case SDL_FINGERDOWN:
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID || pointer.held) break;
            if (!Press(FingerToDrawable(event.tfinger.x, event.tfinger.y))) break;
            fingerDown = true;
            finger = event.tfinger.fingerId;
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown || event.tfinger.fingerId != finger) break;
            Move(FingerToDrawable(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!fingerDown || event.tfinger.fingerId != finger) break;
            Release(FingerToDrawable(event.tfinger.x, event.tfinger.y));
            break;
        default:
            break;
    }
}

}  // namespace engine
