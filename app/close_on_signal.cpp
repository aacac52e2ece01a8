#include "close_on_signal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe from the handler to the event loop: [0] read, [1] written.
int signalPipe[2] = {-1, -1};

void Handle(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    // A full pipe holds a signal already: the window closes all the same, so what the write
    // answers changes nothing (and a cast to void does not quiet the fortified header's warning).
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &number, 1);
    errno = saved;
}

}  // namespace

CloseOnSignal::CloseOnSignal(QWidget* window) : notifier_(nullptr) {
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this, window] {
        unsigned char number = 0;
        while (::read(signalPipe[0], &number, 1) == 1) {
            if (received_ == 0) received_ = number;
        }
        window->close();
    });
    struct sigaction action {};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    // A signal ignored from the start (nohup's SIGHUP, SIGINT for a job in the background) stays
    // ignored.
    for (const int signal : kSignals) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            sigaction(signal, &action, nullptr);
        }
    }
}

CloseOnSignal::~CloseOnSignal() {
    for (const int signal : kSignals) {
        struct sigaction now {};
        if (sigaction(signal, nullptr, &now) == 0 && now.sa_handler == Handle) std::signal(signal, SIG_DFL);
    }
    for (int& fd : signalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

void CloseOnSignal::EndLikeTheSignal() const {
    if (received_ == 0) return;
    std::signal(received_, SIG_DFL);
    std::raise(received_);
}
