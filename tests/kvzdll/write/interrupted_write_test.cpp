// A writer that dies in the middle of a write, by SIGKILL or by the default action of SIGXFSZ:
// the old file or the new one stays, whole, where the file system has unnamed files. Nothing
// else stays, but for the one name a writer killed between naming its file and the rename can
// leave, which the next write removes.

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/statfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "kvzdll_fixture.h"

namespace {

using InterruptedWriteTest = KvzdllTest;

constexpr int kKills = 200;

// An order document of about size bytes.
void NewOrder(std::size_t size) {
    ASSERT_TRUE(KVZ_newFile("Order"));
    ASSERT_TRUE(KVZ_putGroup("Order", std::string(size, 'x').c_str()));
}

// Whether the file system of the current folder has unnamed files (O_TMPFILE).
bool HasUnnamedFiles() {
    const int fd = ::open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

// Forks a writer that tells over a pipe that its first write is done and then writes on and on.
pid_t StartWriter() {
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return -1;
    const pid_t writer = ::fork();
    if (writer == 0) {
        ::close(pipe[0]);
        for (bool told = false;; told = true) {
            NewOrder(64 << 10);
            if (KVZ_writeFile("Qarvex.xml") == 0) ::_exit(1);
            if (!told && ::write(pipe[1], "w", 1) != 1) ::_exit(1);
        }
    }
    ::close(pipe[1]);
    char done = 0;
    const bool started = ::read(pipe[0], &done, 1) == 1;
    ::close(pipe[0]);
    if (!started && writer > 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        return -1;
    }
    return writer;
}

// In the test folder, and on tmpfs, where the writer's calls cost so little that a kill lands
// between the naming and the rename far more often.
class RandomKillsTest : public KvzdllTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RandomKillsTest, LeaveNoTemporaryFile) {
    std::optional<TempFolder> onTmpfs;
    if (GetParam() != nullptr) {
        struct statfs system {};
        if (::statfs(GetParam(), &system) != 0 || system.f_type != TMPFS_MAGIC) {
            GTEST_SKIP() << GetParam() << " is not a tmpfs";
        }
        ::setenv("TMPDIR", GetParam(), 1);
        onTmpfs.emplace();
        ::unsetenv("TMPDIR");
    }
    const std::filesystem::path folder = onTmpfs ? onTmpfs->Path() : folder_.Path();
    if (!HasUnnamedFiles()) GTEST_SKIP() << "the test folder's file system has no unnamed files (O_TMPFILE)";
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> microseconds(0, 3000);
    int leftOvers = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t writer = StartWriter();
        ASSERT_GT(writer, 0) << "the writer did not start";
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended on its own, status " << WEXITSTATUS(status);
        const std::size_t entries = FolderEntries(folder).size();
        ASSERT_LE(entries, 2U) << "after kill " << kill << ": "
                               << ::testing::PrintToString(FolderEntries(folder));
        leftOvers += entries == 2 ? 1 : 0;
    }
    ExpectWellFormed("Qarvex.xml");
    NewOrder(100);
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"Qarvex.xml"});
    std::printf("%d of %d kills left a named file for the next write to remove\n", leftOvers, kKills);
}

INSTANTIATE_TEST_SUITE_P(Folders, RandomKillsTest, ::testing::Values(nullptr, "/dev/shm"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return info.param == nullptr ? "TheTestFolder" : "Tmpfs";
                         });

// Without the program to ignore SIGXFSZ, a write beyond the limit ends the process in the
// middle of the write; the old file stays, and nothing beside it.
TEST_F(InterruptedWriteTest, AFileSizeLimitThatEndsTheWriterLeavesTheOldFileAlone) {
    if (!HasUnnamedFiles()) GTEST_SKIP() << "the test folder's file system has no unnamed files (O_TMPFILE)";
    PutFileBytes("Qarvex.xml", "old contents");
    const auto writeBeyondTheLimit = [] {
        ::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{300, 300};
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0) << std::strerror(errno);
        NewOrder(100000);
        KVZ_writeFile("Qarvex.xml");
        ADD_FAILURE() << "the write went on past the limit";
    };
    const ::testing::AssertionResult ended = RunInChild(writeBeyondTheLimit, std::chrono::seconds(30));
    EXPECT_FALSE(ended);
    EXPECT_STREQ(ended.message(), "ended by signal 25 (File size limit exceeded)");
    EXPECT_EQ(FileBytes("Qarvex.xml"), "old contents");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

}  // namespace
