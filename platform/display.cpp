// The display: an SDL2 window that shows the framebuffer scaled by a whole factor (nearest
// neighbour, letterboxed), turns the window's events into mouse and keyboard input, and carries
// the close request. Headless, none of it opens, and SDL is not even loaded.
#include "platform/display.h"

#include <SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/end_signals.h"
#include "platform/event_script.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/library_loading.h"
#include "platform/number_text.h"

namespace display {

namespace {

constexpr int MaxScale = 16;
constexpr int DefaultRefreshHz = 60;

// SDL2, loaded when the first window is opened (not linked): a program that only draws into
// memory (zuben-batch, a scripted session, the tests) never loads the window system's dozens of
// libraries, which would take longer than most of its runs.
#define ZUBEN_SDL_FUNCTIONS(X) \
    X(CreateRenderer) \
    X(CreateTexture) \
    X(CreateWindow) \
    X(DestroyRenderer) \
    X(DestroyTexture) \
    X(DestroyWindow) \
    X(GetCurrentDisplayMode) \
    X(GetCurrentVideoDriver) \
    X(GetDisplayUsableBounds) \
    X(GetError) \
    X(GetRendererInfo) \
    X(GetRendererOutputSize) \
    X(GetTicks64) \
    X(GetWindowDisplayIndex) \
    X(GetWindowSize) \
    X(HideWindow) \
    X(InitSubSystem) \
    X(LockTexture) \
    X(PollEvent) \
    X(QuitSubSystem) \
    X(RaiseWindow) \
    X(RenderClear) \
    X(RenderCopy) \
    X(RenderPresent) \
    X(SetHint) \
    X(SetRenderDrawColor) \
    X(SetWindowSize) \
    X(ShowCursor) \
    X(ShowWindow) \
    X(UnlockTexture) \
    X(WaitEventTimeout)

struct SdlFunctions {
#define ZUBEN_SDL_SLOT(name) decltype(&SDL_##name) name = nullptr;
    ZUBEN_SDL_FUNCTIONS(ZUBEN_SDL_SLOT)
#undef ZUBEN_SDL_SLOT
};

SdlFunctions sdl;

// Loads the library once; false (said on the error stream) when it or a function is missing.
bool LoadSdl() {
    static bool loaded = false;
    if (loaded) return true;
    constexpr const char* Soname = "libSDL2-2.0.so.0";
    void* library = nullptr;
    Problem problem = libraries::OpenLibrary(Soname, library);
#define ZUBEN_SDL_LOAD(name)                                                                   \
    if (!problem) problem = libraries::LoadFunction(library, Soname, "SDL_" #name, sdl.name);
    ZUBEN_SDL_FUNCTIONS(ZUBEN_SDL_LOAD)
#undef ZUBEN_SDL_LOAD
    if (problem) {
        std::fprintf(stderr, "display: no window can be opened: %s\n", problem.reason.c_str());
        if (library != nullptr) dlclose(library);
        sdl = SdlFunctions{};
        return false;
    }
    loaded = true;
    return true;
}

struct DisplayState {
    bool videoStarted = false;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int frameW = 0, frameH = 0;     // framebuffer size the window is made for
    int textureW = 0, textureH = 0; // size of the streaming texture
    bool shown = false;
    bool pointerVisible = false;
    bool presentedOnce = false;
    std::uint64_t presentedVersion = 0;
    bool dirty = true; // the window needs a present whatever the version
    Uint64 lastPresentMs = 0;
    Uint64 frameIntervalMs = 1000 / DefaultRefreshHz;
    CloseHandler closeHandler = nullptr;
    bool closeRequested = false;
    bool inCloseHandler = false;
    bool askedAgain = false; // another request came while the handler ran
    bool inPump = false;
    bool noWindow = false; // StayHeadless: the program draws into memory only
};

DisplayState state;

// The signal behind the standing close request.
int deliveredSignal = 0;

// A caught signal becomes a close request here, outside the handler.
void DeliverSignal() {
    int signal = endsignals::Take();
    if (signal == 0) return;
    // A request already standing is not made again, but a handler still at work hears of it.
    if (state.closeRequested && !state.inCloseHandler) return;
    if (!state.closeRequested) deliveredSignal = signal;
    RequestClose();
}

// ---- A display that goes away -----------------------------------------------------------

LostHandler lostHandler = nullptr;

// Xlib's handler of a broken connection (the server ended). Xlib ends the program when it
// returns, so the program's handler runs here and the program ends with its status; nothing
// may touch the window system any more.
int DisplayLost(void* /*display*/) {
    std::fprintf(stderr, "display: the connection to the window system is lost\n");
    int status = lostHandler != nullptr ? lostHandler() : 1;
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(status);
}

// The SDL window runs on Xlib, which SDL loads itself: its handler is set through the library
// already in memory.
void WatchDisplayConnection() {
    const char* driver = sdl.GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    using IOErrorHandler = int (*)(void*);
    auto setHandler =
        reinterpret_cast<IOErrorHandler (*)(IOErrorHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    if (setHandler != nullptr) setHandler(DisplayLost);
    dlclose(xlib); // the reference taken here only; SDL keeps the library loaded
}

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' && std::strcmp(value, "0") != 0;
}

// ZUBEN_SCALE: a forced factor, or 0 when not given (or not a number in range).
int ForcedScale() {
    const char* value = std::getenv("ZUBEN_SCALE");
    if (value == nullptr) return 0;
    int scale = 0;
    return ParseInteger(value, scale, 1, MaxScale) ? scale : 0;
}

void SleepMs(int ms) {
    timespec t{ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, nullptr);
}

bool StartVideo() {
    if (state.videoStarted) return true;
    bool x11 = EnvironmentSet("DISPLAY"), wayland = EnvironmentSet("WAYLAND_DISPLAY");
    const bool named = EnvironmentSet("SDL_VIDEODRIVER");
    if (!named && !x11 && !wayland) {
        std::fprintf(stderr, "display: no window can be opened: no display (DISPLAY is not "
                             "set)\n");
        return false;
    }
    if (!LoadSdl()) return false;
    // Ctrl-C keeps ending the program; SDL would turn it into a quit event.
    sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // One close button, one request: no extra quit event when the window closes.
    sdl.SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (!named && !wayland) sdl.SetHint(SDL_HINT_VIDEODRIVER, "x11"); // no probing of others
    if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "display: no window can be opened: %s\n", sdl.GetError());
        return false;
    }
    // SDL falls back to drivers that show nothing; only asked for by name (SDL_VIDEODRIVER)
    // do they count as a display.
    const char* driver = sdl.GetCurrentVideoDriver();
    bool invisible = driver != nullptr &&
                     (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (invisible && !EnvironmentSet("SDL_VIDEODRIVER")) {
        sdl.QuitSubSystem(SDL_INIT_VIDEO);
        std::fprintf(stderr, "display: no window can be opened: no display\n");
        return false;
    }
    state.videoStarted = true;
    return true;
}

void DestroyTexture() {
    if (state.texture != nullptr) sdl.DestroyTexture(state.texture);
    state.texture = nullptr;
    state.textureW = state.textureH = 0;
}

bool EnsureTexture(int w, int h) {
    if (state.texture != nullptr && state.textureW == w && state.textureH == h) return true;
    DestroyTexture();
    state.texture = sdl.CreateTexture(state.renderer, SDL_PIXELFORMAT_RGB888,
                                      SDL_TEXTUREACCESS_STREAMING, w, h);
    if (state.texture == nullptr) return false;
    state.textureW = w;
    state.textureH = h;
    return true;
}

int WindowScale(int frameW, int frameH) {
    int forced = ForcedScale();
    if (forced > 0) return forced;
    SDL_Rect bounds;
    int index = state.window != nullptr ? sdl.GetWindowDisplayIndex(state.window) : 0;
    if (sdl.GetDisplayUsableBounds(index < 0 ? 0 : index, &bounds) != 0) return 1;
    return ChooseScale(bounds.w, bounds.h, frameW, frameH);
}

void ReadRefreshRate() {
    SDL_DisplayMode mode;
    int index = sdl.GetWindowDisplayIndex(state.window);
    int hz = DefaultRefreshHz;
    if (sdl.GetCurrentDisplayMode(index < 0 ? 0 : index, &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    state.frameIntervalMs = static_cast<Uint64>(1000 / hz);
}

// The picture's place in the renderer's output (which may differ from window units).
Placement OutputPlacement(int& outW, int& outH) {
    if (sdl.GetRendererOutputSize(state.renderer, &outW, &outH) != 0) {
        sdl.GetWindowSize(state.window, &outW, &outH);
    }
    return PlaceFrame(outW, outH, state.frameW, state.frameH);
}

// Window coordinates of a mouse event -> framebuffer pixel.
void MapPointer(int wx, int wy, int& fx, int& fy) {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    Placement placement = OutputPlacement(outW, outH);
    sdl.GetWindowSize(state.window, &winW, &winH);
    if (winW > 0 && winH > 0 && (winW != outW || winH != outH)) {
        wx = static_cast<int>(static_cast<long long>(wx) * outW / winW);
        wy = static_cast<int>(static_cast<long long>(wy) * outH / winH);
    }
    WindowToFrame(placement, state.frameW, state.frameH, wx, wy, fx, fy);
}

void FeedPointer(int wx, int wy) {
    int fx = 0, fy = 0;
    MapPointer(wx, wy, fx, fy);
    input::FeedMouseMove(fx, fy);
}

int ScanCodeOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_DELETE:
        return input::ScanDel;
    case SDLK_INSERT:
        return input::ScanIns;
    case SDLK_UP:
        return input::ScanUp;
    case SDLK_DOWN:
        return input::ScanDown;
    case SDLK_LEFT:
        return input::ScanLeft;
    case SDLK_RIGHT:
        return input::ScanRight;
    case SDLK_HOME:
        return input::ScanHome;
    case SDLK_END:
        return input::ScanEnd;
    case SDLK_PAGEUP:
        return input::ScanPgUp;
    case SDLK_PAGEDOWN:
        return input::ScanPgDn;
    default:
        break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10) return input::ScanF1 + static_cast<int>(key - SDLK_F1);
    return 0;
}

// Keys that produce no text: control keys as their codes, the rest as extended keys.
void FeedKeyDown(const SDL_KeyboardEvent& key) {
    SDL_Keycode code = key.keysym.sym;
    switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        input::FeedKey(input::KeyEnter);
        return;
    case SDLK_ESCAPE:
        input::FeedKey(input::KeyEsc);
        return;
    case SDLK_BACKSPACE:
        input::FeedKey(input::KeyBackspace);
        return;
    case SDLK_TAB:
        input::FeedKey(input::KeyTab);
        return;
    default:
        break;
    }
    int scan = ScanCodeOf(code);
    if (scan != 0) {
        input::FeedExtendedKey(scan);
        return;
    }
    // Ctrl with a letter gives its control code, as on the DOS keyboard (no text event comes).
    bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0 && (key.keysym.mod & KMOD_ALT) == 0;
    if (ctrl && code >= SDLK_a && code <= SDLK_z)
        input::FeedKey(static_cast<int>(code - SDLK_a) + 1);
}

void FeedText(const char* text) {
    // Printable ASCII only: the programs accept nothing else from the keyboard.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
        if (*p >= 32 && *p < 127) input::FeedKey(*p);
}

void HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        RequestClose();
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            RequestClose();
        else
            state.dirty = true; // exposed, resized, restored: draw again
        break;
    case SDL_MOUSEMOTION:
        FeedPointer(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = event.button.button == SDL_BUTTON_LEFT    ? 1
                     : event.button.button == SDL_BUTTON_RIGHT ? 2
                                                               : 0;
        FeedPointer(event.button.x, event.button.y);
        if (button != 0) input::FeedMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    case SDL_TEXTINPUT:
        FeedText(event.text.text);
        break;
    case SDL_KEYDOWN:
        FeedKeyDown(event.key);
        break;
    default:
        break;
    }
}

void PresentIfDue() {
    if (state.window == nullptr || !state.shown) return;
    std::uint64_t version = gfx::FrameVersion();
    if (state.presentedOnce && version == state.presentedVersion && !state.dirty) return;
    Uint64 now = sdl.GetTicks64();
    if (state.presentedOnce && now - state.lastPresentMs < state.frameIntervalMs) return;
    gfx::FrameView frame;
    gfx::GetVisualFrame(frame);
    if (frame.width <= 0 || frame.height <= 0 || frame.pixels == nullptr) return;
    if (!PresentFrame(frame)) return;
    state.presentedOnce = true;
    state.presentedVersion = version;
    state.dirty = false;
    state.lastPresentMs = now;
    input::NoteShown(version);
}

} // namespace

bool Headless() {
    return state.noWindow || EnvironmentSet("ZUBEN_HEADLESS") || EnvironmentSet("ZUBEN_EVENTS") ||
           events::Active();
}

void StayHeadless() {
    state.noWindow = true;
}

bool Open(int width, int height) {
    events::LoadFromEnvironment();
    if (width <= 0 || height <= 0) return false;
    input::SetScreen(width, height);
    if (Headless()) return true;
    if (!StartVideo()) return false;
    bool resize = state.window != nullptr && (width != state.frameW || height != state.frameH);
    state.frameW = width;
    state.frameH = height;
    if (state.window == nullptr) {
        int scale = WindowScale(width, height);
        // Titled by the program's name: zuben, orvaview, ...
        state.window = sdl.CreateWindow(program_invocation_short_name, SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, width * scale, height * scale,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
        if (state.window == nullptr) {
            std::fprintf(stderr, "display: no window can be opened: %s\n", sdl.GetError());
            return false;
        }
        state.renderer = sdl.CreateRenderer(state.window, -1, 0);
        if (state.renderer == nullptr) {
            std::fprintf(stderr, "display: no renderer: %s\n", sdl.GetError());
            sdl.DestroyWindow(state.window);
            state.window = nullptr;
            return false;
        }
        ReadRefreshRate();
        WatchDisplayConnection();
    } else if (resize) {
        int scale = WindowScale(width, height);
        sdl.SetWindowSize(state.window, width * scale, height * scale);
    }
    sdl.ShowCursor(state.pointerVisible ? SDL_ENABLE : SDL_DISABLE);
    Show();
    return true;
}

void Hide() {
    if (state.window == nullptr) return;
    sdl.HideWindow(state.window);
    state.shown = false;
    input::NoteGone();
}

void Show() {
    if (state.window == nullptr) return;
    sdl.ShowWindow(state.window);
    sdl.RaiseWindow(state.window);
    state.shown = true;
    state.dirty = true;
    Pump();
}

void Close() {
    DestroyTexture();
    if (state.renderer != nullptr) sdl.DestroyRenderer(state.renderer);
    if (state.window != nullptr) sdl.DestroyWindow(state.window);
    state.renderer = nullptr;
    state.window = nullptr;
    state.shown = false;
    state.presentedOnce = false;
    input::NoteGone();
    // The video system stays up for a later Open: shutting it down unloads the drivers' libraries
    // and leaves their memory unreachable, which the leak checker reports as the program's.
}

void Pump() {
    DeliverSignal();
    if (state.window == nullptr || state.inPump) return;
    state.inPump = true;
    SDL_Event event;
    while (sdl.PollEvent(&event))
        HandleEvent(event);
    state.inPump = false;
    PresentIfDue();
}

CloseHandler SetCloseHandler(CloseHandler handler) {
    CloseHandler previous = state.closeHandler;
    state.closeHandler = handler;
    return previous;
}

bool CloseRequested() {
    return state.closeRequested;
}

void CancelCloseRequest() {
    state.closeRequested = false;
    state.askedAgain = false;
    deliveredSignal = 0;
}

void SetLostHandler(LostHandler handler) {
    lostHandler = handler;
}

bool CloseAskedAgain() {
    return state.askedAgain;
}

void CatchEndSignals() {
    endsignals::Catch();
}

bool CloseStanding() {
    return state.closeRequested && !state.inCloseHandler;
}

int EndSignal() {
    return state.closeRequested ? deliveredSignal : 0;
}

void RequestClose() {
    state.closeRequested = true;
    if (state.inCloseHandler) state.askedAgain = true;
    if (state.closeHandler != nullptr && !state.inCloseHandler) {
        state.inCloseHandler = true;
        bool pumping = state.inPump;
        state.inPump = false; // the handler may run a dialog, which pumps on its own
        state.closeHandler();
        state.inPump = pumping;
        state.inCloseHandler = false;
    }
    input::FeedKey(input::KeyEsc);
}

bool WindowOpen() {
    return state.window != nullptr;
}

bool WindowShown() {
    return state.window != nullptr && state.shown;
}

void ShowPointer(bool visible) {
    state.pointerVisible = visible;
    if (state.window != nullptr) sdl.ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void WaitForEvents(int maxMilliseconds) {
    if (state.window == nullptr) {
        SleepMs(maxMilliseconds);
        return;
    }
    int wait = maxMilliseconds;
    if (state.shown && state.presentedOnce &&
        (gfx::FrameVersion() != state.presentedVersion || state.dirty)) {
        // A present is due once the refresh interval has passed: wake for it.
        Uint64 since = sdl.GetTicks64() - state.lastPresentMs;
        Uint64 left = since < state.frameIntervalMs ? state.frameIntervalMs - since : 0;
        if (static_cast<int>(left) < wait) wait = static_cast<int>(left);
    }
    if (wait > 0) sdl.WaitEventTimeout(nullptr, wait);
}

int ChooseScale(int desktopW, int desktopH, int frameW, int frameH) {
    if (frameW <= 0 || frameH <= 0) return 1;
    int scale = desktopW / frameW < desktopH / frameH ? desktopW / frameW : desktopH / frameH;
    return scale < 1 ? 1 : (scale > MaxScale ? MaxScale : scale);
}

Placement PlaceFrame(int windowW, int windowH, int frameW, int frameH) {
    Placement p;
    if (windowW <= 0 || windowH <= 0 || frameW <= 0 || frameH <= 0) return p;
    int scale = windowW / frameW < windowH / frameH ? windowW / frameW : windowH / frameH;
    if (scale >= 1) {
        p.w = frameW * scale;
        p.h = frameH * scale;
    } else if (static_cast<long long>(windowW) * frameH <=
               static_cast<long long>(windowH) * frameW) {
        p.w = windowW;
        p.h = static_cast<int>(static_cast<long long>(windowW) * frameH / frameW);
    } else {
        p.h = windowH;
        p.w = static_cast<int>(static_cast<long long>(windowH) * frameW / frameH);
    }
    if (p.w < 1) p.w = 1;
    if (p.h < 1) p.h = 1;
    p.x = (windowW - p.w) / 2;
    p.y = (windowH - p.h) / 2;
    return p;
}

void WindowToFrame(const Placement& placement, int frameW, int frameH, int wx, int wy, int& fx,
                   int& fy) {
    auto map = [](int w, int origin, int extent, int frame) {
        if (extent <= 0 || frame <= 0) return 0;
        long long offset = static_cast<long long>(w) - origin;
        if (offset < 0) return 0;
        long long f = offset * frame / extent;
        return f >= frame ? frame - 1 : static_cast<int>(f);
    };
    fx = map(wx, placement.x, placement.w, frameW);
    fy = map(wy, placement.y, placement.h, frameH);
}

void ConvertFrame(const gfx::FrameView& frame, unsigned* dst, int pitch) {
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* src = frame.pixels + static_cast<size_t>(y) * frame.width;
        unsigned* row = dst + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < frame.width; ++x)
            row[x] = frame.rgb[src[x]];
    }
}

const char* DriverName() {
    static char name[64];
    SDL_RendererInfo info;
    if (state.renderer == nullptr || sdl.GetRendererInfo(state.renderer, &info) != 0) return "";
    std::snprintf(name, sizeof name, "%s / %s", sdl.GetCurrentVideoDriver(), info.name);
    return name;
}

bool PresentFrame(const gfx::FrameView& frame) {
    if (state.renderer == nullptr || !EnsureTexture(frame.width, frame.height)) return false;
    void* pixels = nullptr;
    int pitchBytes = 0;
    if (sdl.LockTexture(state.texture, nullptr, &pixels, &pitchBytes) != 0) return false;
    ConvertFrame(frame, static_cast<unsigned*>(pixels), pitchBytes / 4);
    sdl.UnlockTexture(state.texture);
    int outW = 0, outH = 0;
    Placement p = OutputPlacement(outW, outH);
    if (state.frameW != frame.width || state.frameH != frame.height)
        p = PlaceFrame(outW, outH, frame.width, frame.height);
    SDL_Rect target{p.x, p.y, p.w, p.h};
    sdl.SetRenderDrawColor(state.renderer, 0, 0, 0, 255);
    sdl.RenderClear(state.renderer);
    sdl.RenderCopy(state.renderer, state.texture, nullptr, &target);
    sdl.RenderPresent(state.renderer);
    return true;
}

} // namespace display

// Built with the leak checker: the session bus library keeps a block that no shutdown frees
// (the video system opens the bus for input methods); it is not the program's leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
