// The window against the recording stand-ins: start-up, shut-down, reporting, keys and layout.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "fixtures.h"
#include "recorder.h"
#include "temp_folder.h"
#include "window_seam.h"

using namespace Qt::Literals::StringLiterals;
using Lines = std::vector<std::string>;

namespace {

// Drives a Qarvex window with simulated clicks and key presses, then compares the library calls
// the recorder lists as text, the text shown in Text6 and the look of the controls. The recorder
// is shared by all the tests, so it is cleared before a window is built. The fixture then empties
// the call list again, which leaves a test with nothing but the calls its own actions cause. The
// start-up and shut-down tests build their own window instead, because the calls of the
// constructor and destructor are what they check. The two table-driven suites derive from the
// fixture and so get the same fresh window for each row.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        recorder::Clear();
        window_ = std::make_unique<Qarvex>();
        // The constructor has already opened the log and stamped a line by now. Without this,
        // those calls would stand at the front of every transcript.
        recorder::Calls().clear();
    }
    QPushButton* Button(const char* name) { return FindControl<QPushButton>(*window_, name); }
    QPlainTextEdit* Text6Control() { return FindControl<QPlainTextEdit>(*window_, "Text6"); }
    QLabel* Label4Control() { return FindControl<QLabel>(*window_, "Label4"); }

    // Declared before window_, so it exists before the window does and outlasts the window's
    // destructor, which still calls Tolvix_Term.
    TempFolder folder_;
    std::unique_ptr<Qarvex> window_;
};

TEST(WindowStartUp, OpensTheLogThenStampsTheLibraryDateAndVersion) {
    recorder::Clear();
    Qarvex window;
    const std::string line =
        std::string("      KVZDLL date ") + recorder::kDate + ", version " + recorder::kVersion;
    EXPECT_EQ(recorder::Transcript(), (Lines{R"(Tolvix_InitStd("Qarvex", "Qarvex"))", "KVZ_getDate()",
                                             "KVZ_getVersion()", "Tolvix_StampP(\"" + line + "\")"}));
    EXPECT_EQ(window.ShownText(), u"No reads yet"_s);
}

TEST(WindowShutDown, ClosingMakesExactlyOneCall) {
    recorder::Clear();
    auto window = std::make_unique<Qarvex>();
    window->show();
    recorder::Calls().clear();
    window->close();
    // Closing merely hides the window, since the unique_ptr still owns it. The log is closed by
    // the destructor, through Terminate, when reset() runs.
    EXPECT_EQ(recorder::Transcript(), Lines{});
    window.reset();
    EXPECT_EQ(recorder::Transcript(), Lines{"Tolvix_Term()"});
}

// A failed step's log line: its label (the write's is empty), "[", the error text as it is, "]".
struct ErrorLine {
    // Becomes the last part of the test's name, so it must be unique in the table and free of
    // spaces and punctuation.
    const char* name;
    const char* button;
    std::size_t failing;  // the failing call's place in the command's calls
    std::string error;
    std::string line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorLine. A failure then prints the row's name rather than the bytes of the struct.
void PrintTo(const ErrorLine& c, std::ostream* out) { *out << c.name; }

class ErrorLines : public Window, public ::testing::WithParamInterface<ErrorLine> {};

TEST_P(ErrorLines, OneLineOfLabelAndErrorInBrackets) {
    const ErrorLine& c = GetParam();
    recorder::SetLastError(c.error);
    // Answers 0, a failure, at the chosen place and 1 elsewhere, so exactly one step of the
    // command has something to log.
    recorder::SetAnswers([&](const recorder::Call&, std::size_t at) { return at == c.failing ? 0 : 1; });
    QTest::mouseClick(Button(c.button), Qt::LeftButton);
    EXPECT_EQ(recorder::Transcript("Tolvix_"), Lines{"Tolvix_P(\"" + c.line + "\")"});
}

// The third row traces as label "    Part-number", then "[", the error text and "]". Its two bytes
// c3 a9 are one UTF-8 character, which must survive the trip into a QString and back. The second
// row shows that an empty error text still leaves its brackets.
INSTANTIATE_TEST_SUITE_P(
    Steps, ErrorLines,
    ::testing::Values(ErrorLine{"writeStep", "Command1", 3, "no such group", "[no such group]"},
                      ErrorLine{"selectionWithoutErrorText", "Command2", 7, "", "  ITEM         []"},
                      ErrorLine{"valueWithNonAscii", "Command2", 10, "bad \xc3\xa9",
                                "    Part-number[bad \xc3\xa9]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, AnEmptyValueShowsItsLabelAndTheEqualsSign) {
    QTest::mouseClick(Button("Command2"), Qt::LeftButton);
    QString expected = u"1st read"_s;
    // ShowOrLog appends a line break, the label, " = " and the value for each value read. The
    // whole text is compared, so the order of the values counts as well.
    for (const ShownValue& shown : OrderShownValues())
        expected += u"\r\n"_s + QString::fromStdString(shown.label) + u" = "_s;
    EXPECT_EQ(window_->ShownText(), expected);
    EXPECT_EQ(recorder::Transcript("Tolvix_"), Lines{});
}

// QPlainTextEdit separates lines with a bare LF, and ShownText turns each into CR LF: "ab\ncd"
// reads back as "ab\r\ncd".
TEST_F(Window, TextTypedByTheUserReadsBackWithCrLf) {
    window_->show();
    Text6Control()->clear();
    QTest::keyClicks(Text6Control(), u"ab"_s);
    QTest::keyClick(Text6Control(), Qt::Key_Return);
    QTest::keyClicks(Text6Control(), u"cd"_s);
    EXPECT_EQ(window_->ShownText(), u"ab\r\ncd"_s);
}

// Enter presses the focused button as Space does; in Text6 it stays a line break.
struct KeyPress {
    const char* name;
    Qt::Key key;
    const char* button;
    std::string firstCall;
};

void PrintTo(const KeyPress& c, std::ostream* out) { *out << c.name; }

class Keys : public Window, public ::testing::WithParamInterface<KeyPress> {};

TEST_P(Keys, PressTheFocusedButton) {
    const KeyPress& c = GetParam();
    window_->show();
    // Keyboard focus takes effect only in an active window, and activation arrives some time after
    // show().
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    Button(c.button)->setFocus();
    QTest::keyClick(Button(c.button), c.key);
    const Lines calls = recorder::Transcript();
    // front() on an empty vector is undefined, so the test must stop here if the key ran nothing.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), c.firstCall);
    // Catches a key handled twice, once by the button and again by the window's keyPressEvent; the
    // check of the first call alone would still pass.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), c.firstCall), 1) << "one press, one command";
}

// Qt reports the main Return key and the keypad's Enter as different key codes, so both need rows.
INSTANTIATE_TEST_SUITE_P(
    Buttons, Keys,
    ::testing::Values(
        KeyPress{"spaceWrites", Qt::Key_Space, "Command1", R"(KVZ_newFile("Order"))"},
        KeyPress{"returnWrites", Qt::Key_Return, "Command1", R"(KVZ_newFile("Order"))"},
        KeyPress{"enterWrites", Qt::Key_Enter, "Command1", R"(KVZ_newFile("Order"))"},
        KeyPress{"returnReads", Qt::Key_Return, "Command2", R"(KVZ_readFile("Qarvex.xml", "Order"))"},
        KeyPress{"enterReads", Qt::Key_Enter, "Command2", R"(KVZ_readFile("Qarvex.xml", "Order"))"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, ReturnInText6IsALineBreakAndRunsNothing) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::keyClick(Text6Control(), Qt::Key_Return);
    // Setting the text leaves the cursor at its start, so the new line break comes before "No
    // reads yet".
    EXPECT_EQ(window_->ShownText(), u"\r\nNo reads yet"_s);
    EXPECT_EQ(recorder::Transcript(), Lines{});
}

// The name comes from the label's buddy link set in the constructor; Text6 is given no accessible
// name of its own.
TEST_F(Window, AScreenReaderNamesText6AfterLabel4) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(Text6Control());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), u"Read these Things"_s);
    const auto labels = box->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), Label4Control());
}

TEST_F(Window, EveryControlSitsAtItsTwipsTimesTheScale) {
    // One scale for every control, the window's own, and at least one pixel to 15 twips.
    const TwipScale& scale = window_->Scale();
    // At 15 twips to a pixel the client area is 4680 / 15 = 312 by 4980 / 15 = 332 pixels. The
    // scale may grow beyond that to fit the captions, hence a lower bound.
    EXPECT_GE(window_->width(), 4680 / 15);
    EXPECT_GE(window_->height(), 4980 / 15);
    // Left, top, width and height in twips, repeated from the constants in qarvex.cpp. A change to
    // the layout there must be made here too.
    const std::pair<QWidget*, QRect> controls[] = {
        {Button("Command1"), QRect(600, 120, 1095, 495)}, {Button("Command2"), QRect(2760, 120, 1095, 495)},
        {Label4Control(), QRect(120, 960, 4575, 255)},    {Text6Control(), QRect(0, 1320, 4695, 3615)},
        {window_.get(), QRect(0, 0, 4680, 4980)},
    };
    for (const auto& [widget, twips] : controls) {
        SCOPED_TRACE(widget->metaObject()->className());
        // A top-level window's geometry() includes its place on the screen, so its size alone is
        // compared, from an origin of 0, 0.
        const QRect pixels =
            widget == window_.get() ? QRect(QPoint(0, 0), window_->size()) : widget->geometry();
        EXPECT_EQ(pixels, scale.Rect(twips.x(), twips.y(), twips.width(), twips.height()));
    }
}

// LayOut fits the scale to the size hints of these same three controls. Text6 has no caption and
// takes no part in that.
TEST_F(Window, EveryCaptionFitsItsControl) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{Button("Command1"), Button("Command2"), Label4Control()}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_GE(control->width(), control->sizeHint().width());
        EXPECT_GE(control->height(), control->sizeHint().height());
    }
}

TEST_F(Window, CaptionTextsAlignmentAndFonts) {
    EXPECT_EQ(window_->windowTitle(), u"Write/Read TEST.xml"_s);
    EXPECT_EQ(Button("Command1")->text(), u"Write Qarvex.xml"_s);
    EXPECT_EQ(Button("Command2")->text(), u"Read Qarvex.xml"_s);
    EXPECT_EQ(Label4Control()->text(), u"Read these Things"_s);
    // Tests one bit, because the alignment also carries AlignTop.
    EXPECT_TRUE(Label4Control()->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(Button("Command1")->font(), QApplication::font());
    EXPECT_EQ(Label4Control()->font(), QApplication::font());

    const QFont font = Text6Control()->font();
    EXPECT_EQ(font.family(), u"Courier New"_s);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    // QFont holds what was asked for, QFontInfo what the machine supplied. Where Courier New is
    // missing, the substitute must still be fixed-pitch, and a failure prints its family.
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(Text6Control()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Text6Control()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(Text6Control()->isReadOnly());
}

TEST_F(Window, TabOrderStartsAtText6WhichHoldsTheFocus) {
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    EXPECT_EQ(QApplication::focusWidget(), Text6Control());
    // Moves the focus only because Text6 has setTabChangesFocus on; otherwise the box would take
    // the Tab as text.
    QTest::keyClick(Text6Control(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button("Command1"));
    QTest::keyClick(Button("Command1"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Button("Command2"));
    QTest::keyClick(Button("Command2"), Qt::Key_Tab);
    // The chain is a ring: Tab on the last button leads back to Text6, and Label4 is passed over.
    EXPECT_EQ(QApplication::focusWidget(), Text6Control());
}

}  // namespace
