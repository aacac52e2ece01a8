#pragma once
// SIGTERM, SIGINT and SIGHUP close the window as a user closing it would, so that the window's
// own end (the log closed and synced) runs; the program then ends by the same signal, with the
// status it implies. The handler only writes the signal's number to a pipe, which the event loop
// reads. A signal that was ignored when the program started stays ignored.

#include <QObject>

class QSocketNotifier;
class QWidget;

class CloseOnSignal : public QObject {
public:
    // Installs the handlers; window is closed when one of the signals comes.
    explicit CloseOnSignal(QWidget* window);
    ~CloseOnSignal() override;
    CloseOnSignal(const CloseOnSignal&) = delete;
    CloseOnSignal& operator=(const CloseOnSignal&) = delete;

    // After the window's end: ends the process by the signal that closed the window, if one did.
    void EndLikeTheSignal() const;

private:
    QSocketNotifier* notifier_;
    int received_ = 0;
};
