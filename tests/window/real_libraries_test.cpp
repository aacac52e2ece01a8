// The window with the real libraries, loaded from ../lib as the program loads them.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>

#include "order_files.h"
#include "temp_folder.h"
#include "window_probe.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RealLibraries : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<WindowProbe>(); }

    QStringList logLines() { return ::logLines(folder.file(u"Qarvex.log"_s)); }

    TempFolder folder;
    std::unique_ptr<WindowProbe> window;
};

TEST_F(RealLibraries, StartUpStampsTheLibraryDateAndVersion) {
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines[0].endsWith(u"       KVZDLL date " KVZDLL_RELEASE_DATE ", version " KVZDLL_VERSION ""_s))
        << lines[0].toStdString();
}

TEST_F(RealLibraries, ReadingBeforeAnyWriteShowsOnlyTheHeadingAndLogsWhy) {
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"1st read"_s);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(u"Qarvex.xml"_s)) << lines[1].toStdString();
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"2nd read"_s);
}

TEST_F(RealLibraries, AWriteThenReadsShowTheFourteenValues) {
    QTest::mouseClick(window->Command1, Qt::LeftButton);
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"1st read"_s + kOrderValueLines);
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"2nd read"_s + kOrderValueLines);
    EXPECT_EQ(logLines().size(), 1);
}

}  // namespace
