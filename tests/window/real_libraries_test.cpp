// The window with the real libraries, loaded from ../lib as the program loads them.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>

#include "order_files.h"
#include "temp_folder.h"
#include "window_seam.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RealLibraries : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<Qarvex>(); }

    QStringList logLines() { return ::logLines(QString::fromStdString(folder.file("Qarvex.log"))); }

    TempFolder folder;
    std::unique_ptr<Qarvex> window;
};

TEST_F(RealLibraries, StartUpStampsTheLibraryDateAndVersion) {
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral("       KVZDLL date " KVZDLL_RELEASE_DATE ", version " KVZDLL_VERSION)))
        << lines[0].toStdString();
}

TEST_F(RealLibraries, ReadingBeforeAnyWriteShowsOnlyTheHeadingAndLogsWhy) {
    QTest::mouseClick(control<QPushButton>(*window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"1st read"_s);
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(u"Qarvex.xml"_s)) << lines[1].toStdString();
    QTest::mouseClick(control<QPushButton>(*window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"2nd read"_s);
}

TEST_F(RealLibraries, AWriteThenReadsShowTheFourteenValues) {
    QTest::mouseClick(control<QPushButton>(*window, "Command1"), Qt::LeftButton);
    QTest::mouseClick(control<QPushButton>(*window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"1st read"_s + orderValueLines());
    QTest::mouseClick(control<QPushButton>(*window, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"2nd read"_s + orderValueLines());
    EXPECT_EQ(logLines().size(), 1);
}

}  // namespace
