// Test program of the display and input layer: draws a known picture, then reports what the
// user does on standard output, one line each: "key N", "down BUTTONS X Y", "close requested".
//   display_probe wait-enter   waits in ReadKey until Enter
//   display_probe events       polls mouse and keyboard (as a menu does) until Enter
// It prints "ready" once the picture is drawn and ends with status 0 after Enter, or after the
// Esc that follows a close request (the close button, or SIGTERM, SIGINT, SIGHUP). The key "h"
// goes to text mode ("text mode"), reads one key there and comes back ("graphics mode").
#include <cstdio>
#include <cstring>

#include "platform/display.h"
#include "platform/graphics.h"
#include "platform/input.h"

namespace {

void DrawPicture() {
    gfx::ClearDevice();
    for (int c = 0; c < 16; ++c) {
        gfx::SetFillStyle(gfx::SOLIDFILL, c);
        gfx::Bar(c * 40, 0, c * 40 + 39, 59);
    }
    gfx::SetColor(15);
    gfx::Rectangle(100, 100, 539, 379);
    gfx::SetColor(14);
    gfx::Line(100, 100, 539, 379);
    gfx::SetFillStyle(gfx::SOLIDFILL, 12);
    gfx::Bar(200, 300, 219, 339);
    gfx::SetColor(10);
    gfx::OutTextXY(120, 400, "probe 0123");
    gfx::PutPixel(0, 479, 15);
    gfx::PutPixel(639, 479, 9);
}

void OnClose() {
    if (display::EndSignal() != 0)
        std::printf("close requested by signal %d\n", display::EndSignal());
    else
        std::printf("close requested\n");
}

} // namespace

int main(int argc, char** argv) {
    bool polling = argc > 1 && std::strcmp(argv[1], "events") == 0;
    int driver = gfx::VGA, mode = gfx::VGAHI;
    gfx::InitGraph(driver, mode, "");
    int result = gfx::GraphResult();
    if (result != gfx::grOk) {
        std::printf("InitGraph: %d %s\n", result, gfx::GraphErrorMsg(result));
        return 1;
    }
    setvbuf(stdout, nullptr, _IOLBF, 0);
    display::SetCloseHandler(OnClose);
    display::CatchEndSignals();
    DrawPicture();
    input::MouseReset();
    input::MouseShowCursor();
    std::printf("ready\n");
    int previous = 0;
    for (;;) {
        int key = -1;
        if (polling) {
            int buttons = 0, x = 0, y = 0;
            input::MouseGetState(buttons, x, y);
            if (buttons != previous && buttons != 0) std::printf("down %d %d %d\n", buttons, x, y);
            previous = buttons;
            if (input::KeyPressed()) key = input::ReadKey();
        } else {
            key = input::ReadKey();
        }
        if (key < 0) continue;
        std::printf("key %d\n", key);
        if (key == 13 || (key == 27 && display::CloseRequested())) break;
        if (key == 'h') {
            int mode = gfx::GetGraphMode();
            gfx::RestoreCrtMode();
            std::printf("text mode\n");
            std::printf("key %d\n", input::ReadKey());
            gfx::SetGraphMode(mode);
            DrawPicture();
            std::printf("graphics mode\n");
        }
    }
    gfx::CloseGraph();
    return 0;
}
