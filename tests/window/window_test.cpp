// The window against the recording stand-ins: start-up, shut-down, reporting and layout.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "recorder.h"
#include "temp_folder.h"
#include "window_probe.h"

using namespace Qt::Literals::StringLiterals;
using recorder::Call;
using Calls = std::vector<Call>;

namespace {

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        recorder::clear();
        window = std::make_unique<WindowProbe>();
        recorder::calls().clear();
    }

    TempFolder folder;
    std::unique_ptr<WindowProbe> window;
};

TEST(WindowStartUp, OpensTheLogThenStampsTheLibraryDateAndVersion) {
    recorder::clear();
    WindowProbe window;
    EXPECT_EQ(recorder::calls(), (Calls{{"Tolvix_InitStd", {"Qarvex", "Qarvex"}},
                                        {"KVZ_getDate", {}},
                                        {"KVZ_getVersion", {}},
                                        {"Tolvix_StampP", {"      KVZDLL date 1999-12-31, version 9.8.7"}}}));
    EXPECT_EQ(window.text6(), u"No reads yet"_s);
    EXPECT_EQ(window.readCount, 0);
    EXPECT_FALSE(window.callOk);
    EXPECT_EQ(window.lastValue, QString());
}

TEST(WindowShutDown, ClosingMakesExactlyOneCall) {
    recorder::clear();
    auto window = std::make_unique<WindowProbe>();
    window->show();
    recorder::calls().clear();
    window->close();
    EXPECT_EQ(recorder::calls(), Calls{});
    window.reset();
    EXPECT_EQ(recorder::calls(), (Calls{{"Tolvix_Term", {}}}));
}

TEST_F(Window, LogIfFailedCallsNothingWhenTheCallSucceeded) {
    window->callOk = true;
    window->LogIfFailed(u"  Date         "_s);
    EXPECT_EQ(recorder::calls(), Calls{});
}

TEST_F(Window, LogIfFailedAndShowOrLogLogOneErrorLineOnFailure) {
    struct Case {
        QString label;
        std::string error;
        std::string line;
    };
    const Case cases[] = {
        {QString(), "no such group", "[no such group]"},
        {u"  ITEM         "_s, "", "  ITEM         []"},
        {u"    Part-number"_s, "bad \xc3\xa9", "    Part-number[bad \xc3\xa9]"},
    };
    window->setText6(u"1st read"_s);
    window->callOk = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        recorder::setLastError(c.error);
        const Calls expected{{"KVZ_getLastError", {}}, {"Tolvix_P", {c.line}}};
        recorder::calls().clear();
        window->LogIfFailed(c.label);
        EXPECT_EQ(recorder::calls(), expected);
        recorder::calls().clear();
        window->ShowOrLog(c.label);
        EXPECT_EQ(recorder::calls(), expected);
        EXPECT_EQ(window->text6(), u"1st read"_s);
    }
}

TEST_F(Window, ShowOrLogAppendsLabelAndValueBehindWhatIsThere) {
    window->callOk = true;
    window->setText6(u"typed by me\r\nand more"_s);
    window->lastValue = u"1234"_s;
    window->ShowOrLog(u"Order number   "_s);
    window->lastValue = QString();
    window->ShowOrLog(u"  Date         "_s);
    EXPECT_EQ(window->text6(), u"typed by me\r\nand more\r\nOrder number    = 1234\r\n  Date          = "_s);
    EXPECT_EQ(window->Text6->toPlainText(),
              u"typed by me\nand more\nOrder number    = 1234\n  Date          = "_s);
    EXPECT_EQ(recorder::calls(), Calls{});
}

TEST_F(Window, TextTypedByTheUserReadsBackWithCrLf) {
    window->show();
    window->Text6->clear();
    QTest::keyClicks(window->Text6, u"ab"_s);
    QTest::keyClick(window->Text6, Qt::Key_Return);
    QTest::keyClicks(window->Text6, u"cd"_s);
    EXPECT_EQ(window->text6(), u"ab\r\ncd"_s);
}

TEST_F(Window, EveryControlSitsAtItsTwipsTimesTheScale) {
    const double scale = window->twipScale().pixelsPerTwip();
    EXPECT_GE(scale, 1.0 / 15.0);
    const std::pair<QWidget*, QRect> controls[] = {
        {window->Command1, QRect(600, 120, 1095, 495)}, {window->Command2, QRect(2760, 120, 1095, 495)},
        {window->Label4, QRect(120, 960, 4575, 255)},   {window->Text6, QRect(0, 1320, 4695, 3615)},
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
         std::initializer_list<QWidget*>{window->Command1, window->Command2, window->Label4}) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_GE(control->width(), control->sizeHint().width());
        EXPECT_GE(control->height(), control->sizeHint().height());
    }
}

TEST_F(Window, CaptionTextsAlignmentAndFonts) {
    EXPECT_EQ(window->windowTitle(), u"Write/Read TEST.xml"_s);
    EXPECT_EQ(window->Command1->text(), u"Write Qarvex.xml"_s);
    EXPECT_EQ(window->Command2->text(), u"Read Qarvex.xml"_s);
    EXPECT_EQ(window->Label4->text(), u"Read these Things"_s);
    EXPECT_TRUE(window->Label4->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(window->Command1->font(), QApplication::font());
    EXPECT_EQ(window->Label4->font(), QApplication::font());

    const QFont font = window->Text6->font();
    EXPECT_EQ(font.family(), u"Courier New"_s);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
    EXPECT_EQ(font.weight(), QFont::Normal);
    EXPECT_FALSE(font.italic());
    EXPECT_TRUE(QFontInfo(font).fixedPitch()) << QFontInfo(font).family().toStdString();
    EXPECT_EQ(window->Text6->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(window->Text6->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_FALSE(window->Text6->isReadOnly());
}

TEST_F(Window, TabOrderStartsAtText6WhichHoldsTheFocus) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(QApplication::focusWidget(), window->Text6);
    QTest::keyClick(window->Text6, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Command1);
    QTest::keyClick(window->Command1, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Command2);
    QTest::keyClick(window->Command2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window->Text6);
}

}  // namespace
