// One log shared with other processes: lines that they cut short, lines that they are still
// appending under the log's lock, and a process stopped while it holds that lock.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ostream>
#include <string>

#include "file_bytes.h"
#include "temp_folder.h"
#include "tlxdll.h"

namespace {

// Appends bytes to Qarvex.log as another process would, through a file description of its own.
void AppendAsAnotherProcess(const std::string& bytes) {
    const int fd = open("Qarvex.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    close(fd);
}

struct OtherWriter {
    const char* label;
    std::string beforeOpen;  // appended by another process before the log is opened
    std::string afterOpen;   // and after it, before the next line
    std::string log;         // the log after the line "next"
};

void PrintTo(const OtherWriter& other, std::ostream* out) { *out << other.label; }

class LineAfterAnotherProcess : public ::testing::TestWithParam<OtherWriter> {
protected:
    void TearDown() override { Tolvix_Term(); }

private:
    TempFolder folder_;
};

TEST_P(LineAfterAnotherProcess, StartsOnALineOfItsOwnWithNoEmptyLine) {
    ASSERT_NO_FATAL_FAILURE(AppendAsAnotherProcess(GetParam().beforeOpen));
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    ASSERT_NO_FATAL_FAILURE(AppendAsAnotherProcess(GetParam().afterOpen));
    EXPECT_EQ(Tolvix_P("next"), 1);
    EXPECT_EQ(FileBytes("Qarvex.log"), GetParam().log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineAfterAnotherProcess,
    ::testing::Values(
        // A process killed half way through a long line, while this one had the log open.
        OtherWriter{"cutWhileOpen", "first\n", "cut sh", "first\ncut sh\nnext\n"},
        OtherWriter{"cutBeforeOpen", "first\ncut sh", "", "first\ncut sh\nnext\n"},
        // A cut line that another process has ended since: nothing to end twice.
        OtherWriter{"cutThenEnded", "first\ncut sh", "\nother\n", "first\ncut sh\nother\nnext\n"},
        OtherWriter{"wholeLines", "first\n", "other\n", "first\nother\nnext\n"},
        OtherWriter{"emptyLog", "", "", "next\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Another process that takes the log's lock and appends part of a line, then says so on a pipe.
// Unless stopAfterwards, it ends the line after pause and exits, which lets go of the lock;
// otherwise it stops itself, lock held.
pid_t LockHolder(std::chrono::milliseconds pause, bool stopAfterwards) {
    int ready[2];
    if (pipe(ready) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open("Qarvex.log", O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(fd, "partial", 7) != 7) _exit(1);
        if (write(ready[1], "r", 1) != 1) _exit(1);
        if (stopAfterwards) raise(SIGSTOP);
        usleep(static_cast<useconds_t>(std::chrono::microseconds(pause).count()));
        _exit(write(fd, " rest\n", 6) == 6 ? 0 : 1);
    }
    close(ready[1]);
    char byte = 0;
    const bool started = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    return started ? child : -1;
}

class SharedLog : public ::testing::Test {
protected:
    void TearDown() override { Tolvix_Term(); }

private:
    TempFolder folder_;
};

// At start-up too: the line being appended is no cut line, and gets no line feed of another's.
TEST_F(SharedLog, LineWaitsForTheLineAnotherProcessIsAppending) {
    const pid_t holder = LockHolder(std::chrono::milliseconds(300), false);
    ASSERT_GT(holder, 0);
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    EXPECT_EQ(Tolvix_P("ours"), 1);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(FileBytes("Qarvex.log"), "partial rest\nours\n");
}

// Only the first line waits: the window is slowed once, not at every line it logs.
TEST_F(SharedLog, LockHeldByAStoppedProcessDelaysTheFirstLineASecondAtMost) {
    const pid_t holder = LockHolder(std::chrono::milliseconds(0), true);
    ASSERT_GT(holder, 0);
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;

    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    const auto start = std::chrono::steady_clock::now();
    const int32_t first = Tolvix_P("first");
    const auto firstDone = std::chrono::steady_clock::now();
    const int32_t second = Tolvix_P("second");
    const auto secondDone = std::chrono::steady_clock::now();
    kill(holder, SIGKILL);
    waitpid(holder, &status, 0);

    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_GE(firstDone - start, std::chrono::milliseconds(900));
    EXPECT_LT(firstDone - start, std::chrono::milliseconds(2500));
    EXPECT_LT(secondDone - firstDone, std::chrono::milliseconds(300));
    // The stopped process's part of a line is ended first.
    EXPECT_EQ(FileBytes("Qarvex.log"), "partial\nfirst\nsecond\n");

    // Once the lock is had again, a line waits for it again.
    EXPECT_EQ(Tolvix_P("third"), 1);
    const pid_t next = LockHolder(std::chrono::milliseconds(300), false);
    ASSERT_GT(next, 0);
    EXPECT_EQ(Tolvix_P("fourth"), 1);
    ASSERT_EQ(waitpid(next, &status, 0), next);
    EXPECT_EQ(FileBytes("Qarvex.log"), "partial\nfirst\nsecond\nthird\npartial rest\nfourth\n");
}

}  // namespace
