// The window with the real libraries, loaded from ../lib as the program loads them.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <string_view>

#include "order_files.h"
#include "temp_folder.h"
#include "window_seam.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RealLibraries : public ::testing::Test {
protected:
    void SetUp() override { window_ = std::make_unique<Qarvex>(); }

    QStringList LogLines() { return ::LogLines(QString::fromStdString(folder_.File("Qarvex.log"))); }

    TempFolder folder_;
    std::unique_ptr<Qarvex> window_;
};

TEST_F(RealLibraries, StartUpStampsTheLibraryDateAndVersion) {
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(
        QStringLiteral("       KVZDLL date " KVZDLL_RELEASE_DATE ", version " KVZDLL_VERSION)))
        << lines[0].toStdString();
}

TEST_F(RealLibraries, ReadingBeforeAnyWriteShowsOnlyTheHeadingAndLogsWhy) {
    QTest::mouseClick(FindControl<QPushButton>(*window_, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window_->ShownText(), u"1st read"_s);
    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].contains(u"Qarvex.xml"_s)) << lines[1].toStdString();
    QTest::mouseClick(FindControl<QPushButton>(*window_, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window_->ShownText(), u"2nd read"_s);
}

TEST_F(RealLibraries, AWriteThenReadsShowTheFourteenValues) {
    QTest::mouseClick(FindControl<QPushButton>(*window_, "Command1"), Qt::LeftButton);
    QTest::mouseClick(FindControl<QPushButton>(*window_, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window_->ShownText(), u"1st read"_s + OrderValueLines());
    QTest::mouseClick(FindControl<QPushButton>(*window_, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window_->ShownText(), u"2nd read"_s + OrderValueLines());
    EXPECT_EQ(LogLines().size(), 1);
}

// Qarvex.xml as the write command saves it, with its last count items.
std::string OrderWithoutLastItems(int count) {
    std::string xml = OrderXml();
    for (int i = 0; i < count; ++i) {
        const std::size_t last = xml.rfind("  <ITEM ");
        xml.erase(last, xml.find("</ITEM>\n", last) + 8 - last);
    }
    return xml;
}

// The first count lines that a read of the whole order shows, after the heading.
QString FirstValueLines(qsizetype count) {
    const QStringList lines = OrderValueLines().split(u"\r\n"_s).mid(1, count);
    return u"\r\n"_s + lines.join(u"\r\n"_s);
}

// The log of an ITEM selection that fails, and of the eight steps after it that read that ITEM.
QStringList ItemNotFound(const QString& why) {
    const QString inItem = u"no group is selected at level 1 to search for \"%1\" at level 2"_s;
    const QString unselected = u"no group is selected at level 2"_s;
    return {u"  ITEM         ["_s + why + u"]"_s,
            u"  ITEM ID      [no group is selected at level 1]"_s,
            u"    Part-number["_s + inItem.arg(u"Part-number"_s) + u"]"_s,
            u"    Part-number["_s + unselected + u"]"_s,
            u"     warehouse ["_s + unselected + u"]"_s,
            u"    Description["_s + inItem.arg(u"Description"_s) + u"]"_s,
            u"    Description["_s + unselected + u"]"_s,
            u"    Quantity   ["_s + inItem.arg(u"Quantity"_s) + u"]"_s,
            u"    Quantity   ["_s + unselected + u"]"_s};
}

struct OrderFile {
    const char* label;
    std::string xml;
    QString shown;       // Text6 after the heading
    QStringList logged;  // the log after its start-up line
};

void PrintTo(const OrderFile& order, std::ostream* out) { *out << order.label; }

class OrderFileRead : public RealLibraries, public ::testing::WithParamInterface<OrderFile> {};

// A group that is not there leaves nothing to read: each step that would read it is logged, and
// only what the file holds where the step looks shows.
TEST_P(OrderFileRead, ShowsOnlyWhatTheFileHoldsWhereEachStepLooks) {
    const OrderFile& order = GetParam();
    PutFileBytes(folder_.File("Qarvex.xml"), order.xml);
    QTest::mouseClick(FindControl<QPushButton>(*window_, "Command2"), Qt::LeftButton);
    EXPECT_EQ(window_->ShownText(), u"1st read"_s + order.shown);
    EXPECT_EQ(LogLines().mid(1), order.logged);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, OrderFileRead,
    ::testing::Values(OrderFile{"twoItems", OrderXml(), OrderValueLines(), {}},
                      OrderFile{"oneItem", OrderWithoutLastItems(1), FirstValueLines(9),
                                ItemNotFound(u"no group \"ITEM\" follows group \"ITEM\" at level 1"_s)},
                      OrderFile{"noItem", OrderWithoutLastItems(2), FirstValueLines(4),
                                ItemNotFound(u"group \"Order\" has no group \"ITEM\""_s) +
                                    ItemNotFound(u"no group is selected at level 1"_s)}),
    [](const ::testing::TestParamInfo<OrderFile>& info) { return info.param.label; });

}  // namespace
