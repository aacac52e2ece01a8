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

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        recorder::clear();
        window = std::make_unique<Qarvex>();
        recorder::calls().clear();
    }
    QPushButton* button(const char* name) { return control<QPushButton>(*window, name); }
    QPlainTextEdit* text6() { return control<QPlainTextEdit>(*window, "Text6"); }
    QLabel* label4() { return control<QLabel>(*window, "Label4"); }

    TempFolder folder;
    std::unique_ptr<Qarvex> window;
};

TEST(WindowStartUp, OpensTheLogThenStampsTheLibraryDateAndVersion) {
    recorder::clear();
    Qarvex window;
    const std::string line =
        std::string("      KVZDLL date ") + recorder::kDate + ", version " + recorder::kVersion;
    EXPECT_EQ(recorder::transcript(), (Lines{R"(Tolvix_InitStd("Qarvex", "Qarvex"))", "KVZ_getDate()",
                                             "KVZ_getVersion()", "Tolvix_StampP(\"" + line + "\")"}));
    EXPECT_EQ(window.text6(), u"No reads yet"_s);
}

TEST(WindowShutDown, ClosingMakesExactlyOneCall) {
    recorder::clear();
    auto window = std::make_unique<Qarvex>();
    window->show();
    recorder::calls().clear();
    window->close();
    EXPECT_EQ(recorder::transcript(), Lines{});
    window.reset();
    EXPECT_EQ(recorder::transcript(), Lines{"Tolvix_Term()"});
}

// A failed step's log line: its label (the write's is empty), "[", the error text as it is, "]".
struct ErrorLine {
    const char* name;
    const char* button;
    std::size_t failing;  // the failing call's place in the command's calls
    std::string error;
    std::string line;
};

void PrintTo(const ErrorLine& c, std::ostream* out) { *out << c.name; }

class ErrorLines : public Window, public ::testing::WithParamInterface<ErrorLine> {};

TEST_P(ErrorLines, OneLineOfLabelAndErrorInBrackets) {
    const ErrorLine& c = GetParam();
    recorder::setLastError(c.error);
    recorder::setAnswers([&](const recorder::Call&, std::size_t at) { return at == c.failing ? 0 : 1; });
    QTest::mouseClick(button(c.button), Qt::LeftButton);
    EXPECT_EQ(recorder::transcript("Tolvix_"), Lines{"Tolvix_P(\"" + c.line + "\")"});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ErrorLines,
    ::testing::Values(ErrorLine{"writeStep", "Command1", 3, "no such group", "[no such group]"},
                      ErrorLine{"selectionWithoutErrorText", "Command2", 7, "", "  ITEM         []"},
                      ErrorLine{"valueWithNonAscii", "Command2", 10, "bad \xc3\xa9",
                                "    Part-number[bad \xc3\xa9]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Window, AnEmptyValueShowsItsLabelAndTheEqualsSign) {
    QTest::mouseClick(button("Command2"), Qt::LeftButton);
    QString expected = u"1st read"_s;
    for (const ShownValue& shown : orderShownValues())
        expected += u"\r\n"_s + QString::fromStdString(shown.label) + u" = "_s;
    EXPECT_EQ(window->text6(), expected);
    EXPECT_EQ(recorder::transcript("Tolvix_"), Lines{});
}

TEST_F(Window, TextTypedByTheUserReadsBackWithCrLf) {
    window->show();
    text6()->clear();
    QTest::keyClicks(text6(), u"ab"_s);
    QTest::keyClick(text6(), Qt::Key_Return);
    QTest::keyClicks(text6(), u"cd"_s);
    EXPECT_EQ(window->text6(), u"ab\r\ncd"_s);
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
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    button(c.button)->setFocus();
    QTest::keyClick(button(c.button), c.key);
    const Lines calls = recorder::transcript();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front(), c.firstCall);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), c.firstCall), 1) << "one press, one command";
}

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
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(text6(), Qt::Key_Return);
    EXPECT_EQ(window->text6(), u"\r\nNo reads yet"_s);
    EXPECT_EQ(recorder::transcript(), Lines{});
}

TEST_F(Window, AScreenReaderNamesText6AfterLabel4) {
    QAccessibleInterface* box = QAccessible::queryAccessibleInterface(text6());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(QAccessible::Name), u"Read these Things"_s);
    const auto labels = box->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->object(), label4());
}

TEST_F(Window, EveryControlSitsAtItsTwipsTimesTheScale) {
    const double scale = window->twipScale().pixelsPerTwip();
    EXPECT_GE(scale, 1.0 / 15.0);
    const std::pair<QWidget*, QRect> controls[] = {
        {button("Command1"), QRect(600, 120, 1095, 495)}, {button("Command2"), QRect(2760, 120, 1095, 495)},
        {label4(), QRect(120, 960, 4575, 255)},           {text6(), QRect(0, 1320, 4695, 3615)},
        {window.get(), QRect(0, 0, 4680, 4980)},
    };
    for (const auto& [widget, twips] : controls) {
        SCOPED_TRACE(widget->metaObject()->className());
        const QRect pixels =
            widget == window.get() ? QRect(QPoint(0, 0), window->size()) : widget->geometry();
        EXPECT_NEAR(pixels.x(), twips.x() * scale, 1.0);
        EXPECT_NEAR(pixels.y(), twips.y() * scale, 1.0);
        EXPECT_NEAR(pixels.width(), twips.width() * scale, 1.0);
        EXPECT_NEAR(pixels.height(), twips.height() * scale, 1.0);
    }
}

TEST_F(Window, EveryCaptionFitsItsControl) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{button("Command1"), button("Command2"), label4()}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_GE(control->width(), control->sizeHint().width());
        EXPECT_GE(control->height(), control->sizeHint().height());
    }
}

TEST_F(Window, CaptionTextsAlignmentAndFonts) {
    EXPECT_EQ(window->windowTitle(), u"Write/Read TEST.xml"_s);
    EXPECT_EQ(button("Command1")->text(), u"Write Qarvex.xml"_s);
    EXPECT_EQ(button("Command2")->text(), u"Read Qarvex.xml"_s);
    EXPECT_EQ(label4()->text(), u"Read these Things"_s);
    EXPECT_TRUE(label4()->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(button("Command1")->font(), QApplication::font());
    EXPECT_EQ(label4()->font(), QApplication::font());

    const QFont font = text6()->font();
    EXPECT_EQ(font.family(), u"Courier New"_s);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(text6()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(text6()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(text6()->isReadOnly());
}

TEST_F(Window, TabOrderStartsAtText6WhichHoldsTheFocus) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), text6());
    QTest::keyClick(text6(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button("Command1"));
    QTest::keyClick(button("Command1"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), button("Command2"));
    QTest::keyClick(button("Command2"), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), text6());
}

}  // namespace
