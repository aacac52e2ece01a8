// A log that cannot be opened: the program works on without it, and nothing else appears.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "child_process.h"
#include "driven_window.h"
#include "folder_contents.h"
#include "order_files.h"
#include "private_disk.h"
#include "temp_folder.h"

using namespace Qt::Literals::StringLiterals;
namespace fs = std::filesystem;

namespace {

using Contents = std::map<std::string, std::string>;

// A folder under the log's name cannot be opened as a file whatever rights the user has, so this
// case needs neither root nor a child process.
TEST(UnwritableLog, AFolderInItsPlaceLeavesTheProgramWorking) {
    TempFolder folder;
    fs::create_directory("Qarvex.log");
    ::testing::internal::CaptureStderr();
    // The capture spans only the window's construction, so the message has to come from opening
    // the log at start-up and not from a later command.
    DrivenWindow window;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "qarvex: cannot open the log \"Qarvex.log\": it is a folder\n");
    window.Read();  // no Qarvex.xml yet: a failure with nowhere to be logged
    EXPECT_EQ(window.ShownText(), u"1st read"_s);
    window.Write();
    window.Read();
    // The failed read counted too, so the first read that shows values is headed as the second.
    EXPECT_EQ(window.ShownText(), u"2nd read"_s + OrderValueLines());
    EXPECT_EQ(FolderContents("."), (Contents{{"Qarvex.log", "(folder)"}, {"Qarvex.xml", OrderXml()}}));
}

TEST(UnwritableLog, InAReadOnlyFolderReadsWorkAndTheWriteFailsCleanly) {
    if (!PrivateMountsAllowed())
        GTEST_SKIP() << "a read-only disk of the test's own needs a mount namespace (root)";
    TempFolder folder;
    // The mount and the change of current directory affect the whole process, so they are made in
    // a child and end with it.
    const auto runInAReadOnlyFolder = [] {
        fs::create_directory("disk");
        ASSERT_NO_FATAL_FAILURE(MountPrivateDisk("disk", 64 << 10));
        // The file has to be in place before the remount, after which nothing can be created on
        // the disk.
        PutFileBytes("disk/Qarvex.xml", OrderXml());
        ASSERT_NO_FATAL_FAILURE(RemountPrivateDisk("disk", true));
        fs::current_path("disk");

        DrivenWindow window;
        window.Read();
        EXPECT_EQ(window.ShownText(), u"1st read"_s + OrderValueLines());
        window.Write();
        // No log, no temporary file, the file as it was.
        EXPECT_EQ(FolderContents("."), (Contents{{"Qarvex.xml", OrderXml()}}));
        ExpectNoCurrentDocument();
        window.Read();
        EXPECT_EQ(window.ShownText(), u"2nd read"_s + OrderValueLines());
    };
    EXPECT_TRUE(RunInChild(runInAReadOnlyFolder, std::chrono::seconds(60)));
}

}  // namespace
