#include "qarvex.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "kvzdll.h"
#include "narrow_text.h"
#include "tlxdll.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The client area and the controls, in twips: left, top, width, height.
constexpr QSize kClientTwips(4680, 4980);
constexpr int kCommand1Twips[] = {600, 120, 1095, 495};
constexpr int kCommand2Twips[] = {2760, 120, 1095, 495};
constexpr int kLabel4Twips[] = {120, 960, 4575, 255};
constexpr int kText6Twips[] = {0, 1320, 4695, 3615};

QSize twipsSize(const int (&twips)[4]) { return QSize(twips[2], twips[3]); }

QRect pixelRect(const TwipScale& scale, const int (&twips)[4]) {
    return scale.rect(twips[0], twips[1], twips[2], twips[3]);
}

QFont text6Font() {
    QFont font(u"Courier New"_s);
    font.setPointSizeF(8.25);
    font.setWeight(QFont::Normal);
    // Where Courier New is missing, any fixed-pitch face keeps the " = " column straight.
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

QString lastErrorText() { return binding::takeSharedText(KVZ_getLastError()); }

void logLine(const QString& text) { Tolvix_P(binding::toNarrow(text).constData()); }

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
    Text6->setFont(text6Font());
    Text6->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text6->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves between controls, as in every other box of the window.
    Text6->setTabChangesFocus(true);
    setTabOrder(Text6, Command1);
    setTabOrder(Command1, Command2);
    Text6->setFocus();
    layOut();

    connect(Command1, &QPushButton::clicked, this, &Qarvex::command1Click);
    connect(Command2, &QPushButton::clicked, this, &Qarvex::command2Click);

    initialize();
}

Qarvex::~Qarvex() { terminate(); }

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

void Qarvex::layOut() {
    scale.fit(Command1->sizeHint(), twipsSize(kCommand1Twips));
    scale.fit(Command2->sizeHint(), twipsSize(kCommand2Twips));
    scale.fit(Label4->sizeHint(), twipsSize(kLabel4Twips));
    Command1->setGeometry(pixelRect(scale, kCommand1Twips));
    Command2->setGeometry(pixelRect(scale, kCommand2Twips));
    Label4->setGeometry(pixelRect(scale, kLabel4Twips));
    Text6->setGeometry(pixelRect(scale, kText6Twips));
    resize(scale.pixels(kClientTwips.width()), scale.pixels(kClientTwips.height()));
}

void Qarvex::initialize() {
    Tolvix_InitStd("Qarvex", "Qarvex");
    const QString date = binding::takeSharedText(KVZ_getDate());
    const QString version = binding::takeSharedText(KVZ_getVersion());
    const QString line = u"      KVZDLL date "_s + date + u", version "_s + version;
    Tolvix_StampP(binding::toNarrow(line).constData());
    setText6(u"No reads yet"_s);
    readCount = 0;
}

void Qarvex::terminate() { Tolvix_Term(); }

QString Qarvex::text6() const { return Text6->toPlainText().replace(u'\n', u"\r\n"_s); }

void Qarvex::setText6(const QString& text) { Text6->setPlainText(QString(text).replace(u"\r\n"_s, u"\n"_s)); }

void Qarvex::LogIfFailed(const QString& label) {
    if (callOk) return;
    logError(label);
}

void Qarvex::ShowOrLog(const QString& label) {
    if (!callOk) {
        logError(label);
        return;
    }
    setText6(text6() + u"\r\n"_s + label + u" = "_s + lastValue);
}

void Qarvex::logFirstCallFailure() { logLine(lastErrorText()); }

void Qarvex::logError(const QString& label) { logLine(label + u"["_s + lastErrorText() + u"]"_s); }
