// wmclose WINDOW_ID: sends the window the WM_DELETE_WINDOW message that a window manager sends when the user
// closes it (Xvfb runs without one). Exit status 0 when the message was sent, 2 on a bad argument or display.
//
// wmclose --hold: creates the window-manager atoms and keeps them alive (prints "ready", then waits until it
// is ended by a signal). Programs look the atoms up at start-up, and an X server without a window manager has
// none until a client makes them; they vanish when the server resets after its last client leaves.

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wmclose WINDOW_ID | --hold\n");
        return 2;
    }
    if (std::strcmp(argv[1], "--hold") == 0) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            std::fprintf(stderr, "wmclose: cannot open the X display\n");
            return 2;
        }
        XInternAtom(display, "WM_PROTOCOLS", False);
        XInternAtom(display, "WM_DELETE_WINDOW", False);
        XSync(display, False);
        std::printf("ready\n");
        std::fflush(stdout);
        for (;;)
            pause();
    }
    char* end = nullptr;
    const unsigned long id = std::strtoul(argv[1], &end, 0);
    if (!end || *end != '\0' || id == 0) {
        std::fprintf(stderr, "wmclose: not a window id: %s\n", argv[1]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "wmclose: cannot open the X display\n");
        return 2;
    }
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(id);
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", True);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(display, static_cast<Window>(id), False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
    return sent ? 0 : 2;
}
