#include "qarvex.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "escapes.h"
#include "kvzdll.h"
#include "narrow_text.h"
#include "runtime_error.h"
#include "tlxdll.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The client area and the controls, in twips: left, top, width, height.
constexpr QSize kClientTwips(4680, 4980);
constexpr int kCommand1Twips[] = {600, 120, 1095, 495};
constexpr int kCommand2Twips[] = {2760, 120, 1095, 495};
constexpr int kLabel4Twips[] = {120, 960, 4575, 255};
constexpr int kText6Twips[] = {0, 1320, 4695, 3615};

QSize TwipsSize(const int (&twips)[4]) { return QSize(twips[2], twips[3]); }

QRect PixelRect(const TwipScale& scale, const int (&twips)[4]) {
    return scale.Rect(twips[0], twips[1], twips[2], twips[3]);
}

QFont Text6Font() {
    QFont font(u"Courier New"_s);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    // Where Courier New is missing, any fixed-pitch face keeps the " = " column straight.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// Once, at the start: the program works on without its log, and says so where it can.
void ReportUnopenedLog(int error) {
    const char* reason = error == EISDIR  ? "it is a folder"
                         : error == ENXIO ? "it is not a regular file"
                                          : std::strerror(error);
    std::fprintf(stderr, "qarvex: cannot open the log \"Qarvex.log\": %s\n", reason);
}

QString LastErrorText() { return binding::TakeSharedText(KVZ_getLastError()); }

void LogLine(const QString& text) { Tolvix_P(binding::ToNarrow(text).constData()); }

// A value as the box shows it: on its one line, with nothing in it hidden or reordered, escaped
// as the log escapes; a value with nothing to escape shows as it is.
QString ShownValue(const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    const std::string shown = shared_text::Escaped(std::string_view(utf8.constData(), utf8.size()),
                                                   shared_text::EscapeForm::kShownValue);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

}  // namespace

Qarvex::Qarvex(QWidget* parent)
    : QWidget(parent),
      Command1(new QPushButton(u"Write Qarvex.xml"_s, this)),
      Command2(new QPushButton(u"Read Qarvex.xml"_s, this)),
      Label4(new QLabel(u"Read these Things"_s, this)),
      Text6(new QPlainTextEdit(u"Text6\n"_s, this)) {
    setWindowTitle(u"Write/Read TEST.xml"_s);
    Command1->setObjectName(u"Command1"_s);
    Command2->setObjectName(u"Command2"_s);
    Label4->setObjectName(u"Label4"_s);
    Text6->setObjectName(u"Text6"_s);
    // The label names the box for a screen reader, as a label names its buddy.
    Label4->setBuddy(Text6);
    Label4->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Text6->setFont(Text6Font());
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves between controls, as in every other box of the window.
    Text6->setTabChangesFocus(true);
    setTabOrder(Text6, Command1);
    setTabOrder(Command1, Command2);
    Text6->setFocus();
    LayOut();

    connect(Command1, &QPushButton::clicked, this, &Qarvex::Command1Click);
    connect(Command2, &QPushButton::clicked, this, &Qarvex::Command2Click);

    Initialize();
}

Qarvex::~Qarvex() { Terminate(); }

// Enter presses the focused button, as Space does: outside a dialog a button leaves Enter to its
// window.
void Qarvex::keyPressEvent(QKeyEvent* event) {
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (button != nullptr && enter && !event->isAutoRepeat()) {
        button->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Qarvex::LayOut() {
    scale_.Fit(Command1->sizeHint(), TwipsSize(kCommand1Twips));
    scale_.Fit(Command2->sizeHint(), TwipsSize(kCommand2Twips));
    scale_.Fit(Label4->sizeHint(), TwipsSize(kLabel4Twips));
    Command1->setGeometry(PixelRect(scale_, kCommand1Twips));
    Command2->setGeometry(PixelRect(scale_, kCommand2Twips));
    Label4->setGeometry(PixelRect(scale_, kLabel4Twips));
    Text6->setGeometry(PixelRect(scale_, kText6Twips));
    resize(scale_.Pixels(kClientTwips.width()), scale_.Pixels(kClientTwips.height()));
}

void Qarvex::Initialize() {
    if (Tolvix_InitStd("Qarvex", "Qarvex") == 0) ReportUnopenedLog(errno);
    // Every line logged before a run-time error is on the disk before its dialog shows.
    platform::SetRuntimeErrorCleanup([] { Tolvix_Term(); });
    const QString date = binding::TakeSharedText(KVZ_getDate());
    const QString version = binding::TakeSharedText(KVZ_getVersion());
    const QString line = u"      KVZDLL date "_s + date + u", version "_s + version;
    Tolvix_StampP(binding::ToNarrow(line).constData());
    SetShownText(u"No reads yet"_s);
    readCount = 0;
}

void Qarvex::Terminate() { Tolvix_Term(); }

QString Qarvex::ShownText() const { return Text6->toPlainText().replace(u'\n', u"\r\n"_s); }

void Qarvex::SetShownText(const QString& text) {
    Text6->setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s));
}

void Qarvex::LogIfFailed(const QString& label) {
    if (callOk) return;
    LogError(label);
}

void Qarvex::ShowOrLog(const QString& label) {
    if (!callOk) {
        LogError(label);
        return;
    }
    SetShownText(ShownText() + u"\r\n"_s + label + u" = "_s + ShownValue(lastValue));
}

void Qarvex::LogFirstCallFailure() { LogLine(LastErrorText()); }

void Qarvex::LogError(const QString& label) { LogLine(label + u"["_s + LastErrorText() + u"]"_s); }
