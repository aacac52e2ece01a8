// time_to_map PROGRAM [ARGUMENT...]: starts PROGRAM and prints the milliseconds, on the monotonic
// clock, from just before it starts to the X server mapping its first top-level window; then
// ends it. Without a window manager a top-level window is a child of the root window, so its
// MapNotify reaches whoever selected SubstructureNotify on the root.

#include <X11/Xlib.h>
#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr auto kPatience = std::chrono::seconds(30);

// Waits for a MapNotify of a top-level window; false when none comes in time.
bool WaitForMap(Display* display, std::chrono::steady_clock::time_point deadline) {
    const int connection = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && !event.xmap.override_redirect) return true;
        }
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(connection, &readable);
        timeval wait{0, 100'000};
        ::select(connection + 1, &readable, nullptr, nullptr, &wait);
    }
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fputs("usage: time_to_map PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("time_to_map: cannot open the display\n", stderr);
        return 1;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execv(argv[1], argv + 1);
        std::perror("time_to_map: cannot start the program");
        std::_Exit(127);
    }
    const bool mapped = child > 0 && WaitForMap(display, start + kPatience);
    const auto took = std::chrono::steady_clock::now() - start;
    if (child > 0) {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
    XCloseDisplay(display);
    if (!mapped) {
        std::fprintf(stderr, "time_to_map: %s mapped no window\n", argv[1]);
        return 1;
    }
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(took).count());
    return 0;
}
