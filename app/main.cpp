// Qarvex: opens the test window, or says in one line why it cannot.

#include <QApplication>
#include <QMessageBox>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "close_on_signal.h"
#include "qarvex.h"
#include "runtime_error.h"

namespace {

bool WindowSystemNamed() {
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// While the application connects: a window system that is named but cannot be reached is one
// line on stderr, not the toolkit's abort.
void ReportUnreachableWindowSystem(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtFatalMsg) return;
    std::fputs("qarvex: cannot reach the window system, so there is no window to open\n", stderr);
    std::_Exit(EXIT_FAILURE);
}

void ShowRuntimeError(const std::string& message) {
    QMessageBox::critical(nullptr, QStringLiteral("Qarvex"),
                          QStringLiteral("Run-time error:\n") + QString::fromLocal8Bit(message.c_str()));
}

}  // namespace

int main(int argc, char* argv[]) {
    // A file-size limit makes a write that passes it fail with EFBIG, which the libraries report,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!WindowSystemNamed()) {
        std::fputs(
            "qarvex: no window system (neither DISPLAY nor WAYLAND_DISPLAY is set), so there is no window to "
            "open\n",
            stderr);
        return EXIT_FAILURE;
    }
    const QtMessageHandler toolkitHandler = qInstallMessageHandler(ReportUnreachableWindowSystem);
    QApplication application(argc, argv);
    qInstallMessageHandler(toolkitHandler);
    platform::SetRuntimeErrorPresenter(ShowRuntimeError);

    auto window = std::make_unique<Qarvex>();
    const CloseOnSignal closeOnSignal(window.get());
    window->show();
    const int status = application.exec();
    // The window's end first (the log closed), then the signal's, if one closed it.
    window.reset();
    closeOnSignal.EndLikeTheSignal();
    return status;
}
