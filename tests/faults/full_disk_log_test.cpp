// The log on a full disk, with the real TLXDLL as the program loads it: a line that the disk
// cuts short answers 0, and the next line that is written stands on a line of its own, whether
// it comes in the same run, in a later one, or after another process appended to the log.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "child_process.h"
#include "order_files.h"
#include "private_disk.h"
#include "temp_folder.h"
#include "tlxdll.h"

using namespace Qt::Literals::StringLiterals;
namespace fs = std::filesystem;

namespace {

// Longer than the room left in the log's last page, which a full disk still lets it fill.
const std::string kLongLine(8192, 'x');

struct AfterACutLine {
    const char* label;
    // What happens once there is room again, before the next line.
    std::function<void()> meanwhile;
    QString glued;  // what stands after the cut line's fragment, on its line
    QStringList rest;
};

void PrintTo(const AfterACutLine& after, std::ostream* out) { *out << after.label; }

const AfterACutLine kAfterACutLine[] = {
    {"sameRun", [] {}, u""_s, {u"next"_s}},
    {"laterRun",
     [] {
         ASSERT_EQ(Tolvix_Term(), 1);
         ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
     },
     u""_s,
     {u"next"_s}},
    // Another process's line stays whole where it landed, and ended the log's last line: the next
    // line starts afresh with no empty line before it.
    {"otherProcessAppended",
     [] { std::ofstream("Qarvex.log", std::ios::app) << "other\n"; },
     u"other"_s,
     {u"next"_s}},
};

class FullDiskLogTest : public ::testing::TestWithParam<AfterACutLine> {
protected:
    TempFolder folder_;
};

TEST_P(FullDiskLogTest, ALineCutShortAnswersZeroAndTheNextStandsAlone) {
    if (!PrivateMountsAllowed()) GTEST_SKIP() << "a disk of the test's own needs a mount namespace (root)";
    const AfterACutLine& after = GetParam();
    const auto logOnAFullDisk = [&] {
        fs::create_directory("disk");
        ASSERT_NO_FATAL_FAILURE(MountPrivateDisk("disk", 64 << 10));
        fs::current_path("disk");
        ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
        ASSERT_EQ(Tolvix_P("first"), 1);
        ASSERT_NO_FATAL_FAILURE(FillDisk("filler"));

        EXPECT_EQ(Tolvix_P(kLongLine.c_str()), 0);
        EXPECT_EQ(Tolvix_P("no room at all"), 0);
        EXPECT_EQ(Tolvix_StampP("no room at all"), 0);
        fs::remove("filler");
        ASSERT_NO_FATAL_FAILURE(after.meanwhile());
        EXPECT_EQ(Tolvix_P("next"), 1);
        EXPECT_EQ(Tolvix_Term(), 1);

        const QStringList lines = LogLines(u"Qarvex.log"_s);
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines[0], u"first"_s);
        ASSERT_TRUE(lines[1].endsWith(after.glued)) << lines[1].toStdString();
        const std::string fragment = lines[1].chopped(after.glued.size()).toStdString();
        EXPECT_GT(fragment.size(), 0U);
        EXPECT_LT(fragment.size(), kLongLine.size());
        EXPECT_TRUE(kLongLine.starts_with(fragment)) << fragment;
        EXPECT_EQ(lines.mid(2), after.rest);
    };
    EXPECT_TRUE(RunInChild(logOnAFullDisk, std::chrono::seconds(60)));
}

INSTANTIATE_TEST_SUITE_P(Cases, FullDiskLogTest, ::testing::ValuesIn(kAfterACutLine),
                         [](const ::testing::TestParamInfo<AfterACutLine>& info) {
                             return info.param.label;
                         });

}  // namespace
