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

TEST(UnwritableLog, AFolderInItsPlaceLeavesTheProgramWorking) {
    TempFolder folder;
    fs::create_directory("Qarvex.log");
    DrivenWindow window;
    window.read();  // no Qarvex.xml yet: a failure with nowhere to be logged
    EXPECT_EQ(window.text6(), u"1st read"_s);
    window.write();
    window.read();
    EXPECT_EQ(window.text6(), u"2nd read"_s + orderValueLines());
    EXPECT_EQ(folderContents("."), (Contents{{"Qarvex.log", "(folder)"}, {"Qarvex.xml", orderXml()}}));
}

TEST(UnwritableLog, InAReadOnlyFolderReadsWorkAndTheWriteFailsCleanly) {
    if (!privateMountsAllowed())
        GTEST_SKIP() << "a read-only disk of the test's own needs a mount namespace (root)";
    TempFolder folder;
    const auto runInAReadOnlyFolder = [] {
        fs::create_directory("disk");
        ASSERT_NO_FATAL_FAILURE(mountPrivateDisk("disk", 64 << 10));
        putFileBytes("disk/Qarvex.xml", orderXml());
        ASSERT_NO_FATAL_FAILURE(remountPrivateDisk("disk", true));
        fs::current_path("disk");

        DrivenWindow window;
        window.read();
        EXPECT_EQ(window.text6(), u"1st read"_s + orderValueLines());
        window.write();
        // No log, no temporary file, the file as it was.
        EXPECT_EQ(folderContents("."), (Contents{{"Qarvex.xml", orderXml()}}));
        expectNoCurrentDocument();
        window.read();
        EXPECT_EQ(window.text6(), u"2nd read"_s + orderValueLines());
    };
    EXPECT_TRUE(runInChild(runInAReadOnlyFolder, std::chrono::seconds(60)));
}

}  // namespace
