#pragma once
// The program's one window: two buttons that write and read Qarvex.xml through the document
// library, a label, and a text box that lists what the read gives back. Failed calls go to the log.

#include <QString>
#include <QWidget>

#include "window/twips.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class Qarvex : public QWidget {
    Q_OBJECT

public:
    explicit Qarvex(QWidget* parent = nullptr);
    ~Qarvex() override;

    // Text6's text with CR LF line breaks, whatever the widget keeps inside.
    QString text6() const;
    void setText6(const QString& text);

    const TwipScale& twipScale() const { return scale; }

protected:
    // After a library step: on failure, logs label + "[" + the library's last error + "]".
    void LogIfFailed(const QString& label);
    // After a value step: on success appends CR LF, label, " = " and lastValue to Text6; on
    // failure logs as LogIfFailed does.
    void ShowOrLog(const QString& label);

    // The Click handlers: the write and the read command.
    void command1Click();
    void command2Click();

    bool callOk = false;
    QString lastValue;
    int32_t readCount = 0;

    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label4;
    QPlainTextEdit* Text6;

private:
    void layOut();
    void initialize();
    void terminate();
    // When a command's first call fails: the library's last error, bare, as one log line.
    void logFirstCallFailure();
    // label + "[" + the library's last error + "]" as one log line.
    void logError(const QString& label);

    TwipScale scale;
};
