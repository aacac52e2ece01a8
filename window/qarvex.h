#pragma once
// The program's one window: two buttons that write and read Qarvex.xml through the document
// library, a label, and a text box that lists what the read gives back. Failed calls go to the log.
//
// What tests may rely on: each control carries its name as its object name (findChild), ShownText()
// and scale() below, and QarvexTestSeam, the one friend, for the read count that no user can
// drive to its end. Everything else they observe as a user would: the files, the log, the text.

#include <QString>
#include <QWidget>
#include <span>

#include "twips.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace order {
struct Step;
}

class Qarvex : public QWidget {
    Q_OBJECT

public:
    explicit Qarvex(QWidget* parent = nullptr);
    ~Qarvex() override;

    // Text6's text with CR LF line breaks, whatever the widget keeps inside.
    QString ShownText() const;

    const TwipScale& Scale() const { return scale_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend struct QarvexTestSeam;

    // After a library step: on failure, logs label + "[" + the library's last error + "]".
    void LogIfFailed(const QString& label);
    // After a value step: on success appends CR LF, label, " = " and lastValue to Text6, the
    // value escaped to stand on its one line with nothing hidden; on failure logs as LogIfFailed
    // does.
    void ShowOrLog(const QString& label);

    // The Click handlers: the write and the read command.
    void Command1Click();
    void Command2Click();

    // Each step in turn, whatever the ones before it answered: its call, then its report.
    void RunSteps(std::span<const order::Step> steps);
    bool Call(const order::Step& step);

    void SetShownText(const QString& text);
    void LayOut();
    void Initialize();
    void Terminate();
    // When a command's first call fails: the library's last error, bare, as one log line.
    void LogFirstCallFailure();
    // label + "[" + the library's last error + "]" as one log line.
    void LogError(const QString& label);

    bool callOk = false;
    QString lastValue;
    int32_t readCount = 0;

    QPushButton* Command1;
    QPushButton* Command2;
    QLabel* Label4;
    QPlainTextEdit* Text6;

    TwipScale scale_;
};
