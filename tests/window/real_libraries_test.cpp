// The window with the real libraries, loaded from ../lib as the program loads them.

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "temp_folder.h"
#include "window_probe.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kValueLines =
    u"\r\nOrder number    = 1234"
    u"\r\n  Date          = 2000/1/1"
    u"\r\n  Customer      = Acme Ltd"
    u"\r\n  Customer ID   = 1234A"
    u"\r\n  ITEM ID       = 01"
    u"\r\n    Part-number = E16-25A"
    u"\r\n     warehouse  = Warehouse11"
    u"\r\n    Description = Production-Class Widget A"
    u"\r\n    Quantity    = 16"
    u"\r\n  ITEM ID       = 02"
    u"\r\n    Part-number = E23-45B"
    u"\r\n     warehouse  = Warehouse11"
    u"\r\n    Description = Production-Class Widget B"
    u"\r\n    Quantity    = 12"_s;

class RealLibraries : public ::testing::Test {
protected:
    void SetUp() override { window = std::make_unique<WindowProbe>(); }

    QStringList logLines() {
        QFile log(folder.file(u"Qarvex.log"_s));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    TempFolder folder;
    std::unique_ptr<WindowProbe> window;
};

TEST_F(RealLibraries, StartUpStampsTheLibraryDateAndVersion) {
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(u"       KVZDLL date 2026-12-22, version 1.0.0"_s)) << lines[0].toStdString();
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
    EXPECT_EQ(window->text6(), u"1st read"_s + kValueLines);
    QTest::mouseClick(window->Command2, Qt::LeftButton);
    EXPECT_EQ(window->text6(), u"2nd read"_s + kValueLines);
    EXPECT_EQ(logLines().size(), 1);
}

}  // namespace
