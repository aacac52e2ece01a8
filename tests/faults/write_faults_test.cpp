// The write command when the file cannot be written: the earlier file stays as it was, no
// temporary file is left, one log line names the cause, and the closing reset still runs.
// Root writes whatever the modes say, so the faults come from a small disk of the test's own.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "child_process.h"
#include "driven_window.h"
#include "folder_contents.h"
#include "order_files.h"
#include "private_disk.h"
#include "temp_folder.h"

using namespace Qt::Literals::StringLiterals;
namespace fs = std::filesystem;

namespace {

constexpr auto kTimeLimit = std::chrono::seconds(60);
constexpr std::size_t kDiskSize = 64 << 10;
constexpr std::string_view kEarlierXml = "<Order number=\"1\"/>\n";

struct WriteFault {
    const char* label;
    // Lays out, in the current directory (the disk), what was there before and the fault.
    std::function<void()> arrange;
    // Takes the fault away.
    std::function<void()> clear;
    const char* cause;
};

void PrintTo(const WriteFault& fault, std::ostream* out) { *out << fault.label; }

const WriteFault kWriteFaults[] = {
    {"folderCannotBeWritten",
     [] {
         PutFileBytes("Qarvex.xml", kEarlierXml);
         RemountPrivateDisk(fs::current_path(), true);
     },
     [] { RemountPrivateDisk(fs::current_path(), false); }, "Read-only file system"},
    {"diskFull",
     [] {
         PutFileBytes("Qarvex.xml", kEarlierXml);
         FillDisk("filler");
     },
     [] { fs::remove("filler"); }, "No space left on device"},
    {"fileIsAFolder",
     [] {
         fs::create_directory("Qarvex.xml");
         PutFileBytes("Qarvex.xml/kept", kEarlierXml);
     },
     [] { fs::remove_all("Qarvex.xml"); }, "Is a directory"},
    {"fileIsAFifo", [] { ASSERT_EQ(::mkfifo("Qarvex.xml", 0644), 0) << std::strerror(errno); },
     [] { fs::remove("Qarvex.xml"); }, "it is a FIFO, not a regular file"},
};

class WriteFaultTest : public ::testing::TestWithParam<WriteFault> {
protected:
    TempFolder folder_;
};

TEST_P(WriteFaultTest, KeepsTheEarlierFileLogsTheCauseAndResets) {
    if (!PrivateMountsAllowed()) GTEST_SKIP() << "a disk of the test's own needs a mount namespace (root)";
    const WriteFault& fault = GetParam();
    const auto writeOnTheFaultyDisk = [&] {
        fs::create_directory("disk");
        ASSERT_NO_FATAL_FAILURE(MountPrivateDisk("disk", kDiskSize));
        // The log lives off the disk, so that the fault cannot keep it from telling of the fault.
        fs::create_symlink("../Qarvex.log", "disk/Qarvex.log");
        fs::current_path("disk");
        ASSERT_NO_FATAL_FAILURE(fault.arrange());
        const auto before = FolderContents(".");

        DrivenWindow window;
        window.Write();
        EXPECT_EQ(FolderContents("."), before);
        const QString line = u"[cannot write \"Qarvex.xml\": "_s + QString::fromUtf8(fault.cause) + u"]"_s;
        EXPECT_EQ(LogLines(u"Qarvex.log"_s).mid(1), QStringList{line});
        ExpectNoCurrentDocument();

        ASSERT_NO_FATAL_FAILURE(fault.clear());
        window.Write();
        window.Read();
        EXPECT_EQ(window.ShownText(), u"1st read"_s + OrderValueLines());
        EXPECT_EQ(FileBytes("Qarvex.xml"), OrderXml());
        EXPECT_EQ(LogLines(u"Qarvex.log"_s).size(), 2);
    };
    EXPECT_TRUE(RunInChild(writeOnTheFaultyDisk, kTimeLimit));
}

INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest, ::testing::ValuesIn(kWriteFaults),
                         [](const ::testing::TestParamInfo<WriteFault>& info) { return info.param.label; });

TEST(WriteThroughALink, ReplacesTheTargetAtomicallyAndTheLinkStays) {
    TempFolder folder;
    fs::create_directory("elsewhere");
    PutFileBytes("elsewhere/order.xml", kEarlierXml);
    fs::create_symlink("elsewhere/order.xml", "Qarvex.xml");
    // Whoever has the earlier file open keeps it whole: it is replaced, not written over.
    std::ifstream earlierReader("elsewhere/order.xml", std::ios::binary);

    DrivenWindow window;
    window.Write();
    auto after = FolderContents(".");
    after.erase("Qarvex.log");
    EXPECT_EQ(after, (std::map<std::string, std::string>{{"Qarvex.xml", "-> elsewhere/order.xml"},
                                                         {"elsewhere", "(folder)"},
                                                         {"elsewhere/order.xml", OrderXml()}}));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(earlierReader), {}), kEarlierXml);

    window.Read();
    EXPECT_EQ(window.ShownText(), u"1st read"_s + OrderValueLines());
    EXPECT_EQ(LogLines(u"Qarvex.log"_s).size(), 1);
}

}  // namespace
