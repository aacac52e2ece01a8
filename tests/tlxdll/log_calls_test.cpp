// The four entry points against real files, each test in a fresh directory of its own.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <ostream>
#include <regex>
#include <set>
#include <string>

#include "child_process.h"
#include "file_bytes.h"
#include "temp_folder.h"
#include "tlxdll.h"

namespace {

namespace fs = std::filesystem;

// Every path under the current directory, to show that a call created nothing.
std::set<fs::path> Entries() {
    // The set sorts the paths, so two snapshots compare equal whatever order the directory is read
    // in.
    std::set<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(".")) found.insert(entry.path());
    return found;
}

// How many of this process's descriptors are open on file.
int DescriptorsOn(const fs::path& file) {
    // The links under /proc/self/fd hold absolute paths, so a relative name would match none of
    // them.
    const fs::path target = fs::absolute(file);
    int count = 0;
    for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
        // With the error code, a link that cannot be read gives an empty path, which does not
        // match, instead of an exception that ends the test.
        std::error_code error;
        if (fs::read_symlink(fd.path(), error) == target) ++count;
    }
    return count;
}

class LogCalls : public ::testing::Test {
protected:
    // Closes a log that the test left open, so that none carries over into the next test. It runs
    // before folder_ is destroyed, so the file is closed before its folder is removed. The answer
    // is ignored, as it is 0 where the test has closed the log itself.
    void TearDown() override { Tolvix_Term(); }

private:
    // Made before the test body runs, so relative names such as Qarvex.log lie in the fresh
    // folder.
    TempFolder folder_;
};

TEST_F(LogCalls, PlainLineIsTheTextAloneAndOnDiskAtOnce) {
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    EXPECT_EQ(Tolvix_P("[no document]"), 1);
    // Read while the log is still open: a line held back in a buffer until Tolvix_Term would be
    // missing here.
    EXPECT_EQ(FileBytes("Qarvex.log"), "[no document]\n");
    EXPECT_EQ(Tolvix_P(""), 1);
    EXPECT_EQ(FileBytes("Qarvex.log"), "[no document]\n\n");
}

TEST_F(LogCalls, StampedLineIsTheLocalTimeThenTheTextWithItsLeadingSpaces) {
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    // The clock is read on both sides of the call, so the stamp has to fall between the two
    // readings.
    const time_t before = time(nullptr);
    EXPECT_EQ(Tolvix_StampP("      KVZDLL date 2026-12-22, version 1.0"), 1);
    const time_t after = time(nullptr);

    const std::string line = FileBytes("Qarvex.log");
    std::smatch match;
    // The match must cover the whole file and the dot does not match a line feed, so this also
    // shows that exactly one line was written. The milliseconds are checked for three digits but
    // not captured, which makes the text group 7.
    const std::regex stamped(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\.\d{3} (.*)\n)");
    ASSERT_TRUE(std::regex_match(line, match, stamped)) << line;
    EXPECT_EQ(match[7], "      KVZDLL date 2026-12-22, version 1.0");

    tm local{};
    // A tm counts years from 1900 and months from 0: 2026-12 becomes 126 and 11.
    local.tm_year = std::stoi(match[1]) - 1900;
    local.tm_mon = std::stoi(match[2]) - 1;
    local.tm_mday = std::stoi(match[3]);
    local.tm_hour = std::stoi(match[4]);
    local.tm_min = std::stoi(match[5]);
    local.tm_sec = std::stoi(match[6]);
    // A negative value lets mktime work out whether daylight saving time applies at that local
    // time.
    local.tm_isdst = -1;
    const time_t stampedAt = mktime(&local);
    // The stamp is compared in whole seconds and may come from a finer clock than time(), so each
    // bound allows one second more.
    EXPECT_GE(stampedAt, before - 1);
    EXPECT_LE(stampedAt, after + 1);
}

TEST_F(LogCalls, ControlCharactersCannotStartASecondLine) {
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    EXPECT_EQ(Tolvix_P("a\r\n2026-01-01 00:00:00.000 forged"), 1);
    EXPECT_EQ(Tolvix_StampP("b\nforged"), 1);

    const std::string log = FileBytes("Qarvex.log");
    // Two calls may leave only two line feeds, the ones that end their lines.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_TRUE(log.starts_with("a\\r\\n2026-01-01 00:00:00.000 forged\n")) << log;
    EXPECT_TRUE(log.ends_with(" b\\nforged\n")) << log;
}

TEST_F(LogCalls, LaterSessionsAppendToEarlierOnes) {
    for (const char* text : {"first run", "second run"}) {
        ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
        EXPECT_EQ(Tolvix_P(text), 1);
        EXPECT_EQ(Tolvix_Term(), 1);
    }
    EXPECT_EQ(FileBytes("Qarvex.log"), "first run\nsecond run\n");
}

TEST_F(LogCalls, NewLogIsReadableByAllWritableByTheOwner) {
    // With the mask cleared, the file gets exactly the permissions the library asks for, whatever
    // mask the tests run under. The mask belongs to the whole process, so it is put back before
    // the ASSERT, which would leave the test at once on a failure.
    const mode_t savedMask = umask(0);
    const int32_t opened = Tolvix_InitStd("Qarvex", "Qarvex");
    umask(savedMask);
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(fs::status("Qarvex.log").permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                          fs::perms::group_read | fs::perms::others_read);
}

TEST_F(LogCalls, TermClosesTheFile) {
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    EXPECT_EQ(DescriptorsOn("Qarvex.log"), 1);
    EXPECT_EQ(Tolvix_Term(), 1);
    EXPECT_EQ(DescriptorsOn("Qarvex.log"), 0);
}

TEST_F(LogCalls, SecondInitClosesTheFirstLog) {
    // Tolvix_Term is not called between the two sessions, so closing First.log is left to the
    // second Tolvix_InitStd.
    ASSERT_EQ(Tolvix_InitStd("First", "Qarvex"), 1);
    EXPECT_EQ(Tolvix_P("one"), 1);
    ASSERT_EQ(Tolvix_InitStd("Second", "Qarvex"), 1);
    EXPECT_EQ(Tolvix_P("two"), 1);
    EXPECT_EQ(DescriptorsOn("First.log"), 0);
    EXPECT_EQ(FileBytes("First.log"), "one\n");
    EXPECT_EQ(FileBytes("Second.log"), "two\n");

    // One that fails still closes the open log, so nothing lands in it afterwards.
    EXPECT_EQ(Tolvix_InitStd("", "Qarvex"), 0);
    EXPECT_EQ(Tolvix_P("three"), 0);
    EXPECT_EQ(DescriptorsOn("Second.log"), 0);
    EXPECT_EQ(FileBytes("Second.log"), "two\n");
}

TEST_F(LogCalls, CallsBeforeInitAndAfterTermAnswerZeroAndWriteNothing) {
    EXPECT_EQ(Tolvix_P("early"), 0);
    EXPECT_EQ(Tolvix_StampP("early"), 0);
    EXPECT_EQ(Tolvix_Term(), 0);
    EXPECT_TRUE(Entries().empty());

    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    ASSERT_EQ(Tolvix_Term(), 1);
    EXPECT_EQ(Tolvix_P("late"), 0);
    EXPECT_EQ(Tolvix_StampP("late"), 0);
    EXPECT_EQ(Tolvix_Term(), 0);
    // The file exists because Tolvix_InitStd created it; being empty shows that the late calls did
    // not reach it.
    EXPECT_EQ(FileBytes("Qarvex.log"), "");
}

TEST_F(LogCalls, NullArgumentsAnswerZeroAndLeaveTheLogUsable) {
    EXPECT_EQ(Tolvix_InitStd(nullptr, "Qarvex"), 0);
    EXPECT_EQ(Tolvix_InitStd("Qarvex", nullptr), 0);
    EXPECT_TRUE(Entries().empty());

    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    EXPECT_EQ(Tolvix_P(nullptr), 0);
    EXPECT_EQ(Tolvix_StampP(nullptr), 0);
    EXPECT_EQ(Tolvix_P("after"), 1);
    EXPECT_EQ(FileBytes("Qarvex.log"), "after\n");
}

struct UnopenableCase {
    const char* name;
    std::function<void()> prepare;
    const char* logName;
};

// Without this, GoogleTest would print the parameter as raw bytes.
void PrintTo(const UnopenableCase& unopenable, std::ostream* out) { *out << unopenable.name; }

// LogCalls already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class UnopenableLog : public LogCalls, public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableLog, LeavesEveryCallHarmless) {
    GetParam().prepare();
    // Taken after prepare, so that the folder or link it puts in place does not count as a change.
    const auto before = Entries();

    EXPECT_EQ(Tolvix_InitStd(GetParam().logName, "Qarvex"), 0);
    EXPECT_EQ(Tolvix_StampP("      KVZDLL date"), 0);
    EXPECT_EQ(Tolvix_P("[error]"), 0);
    EXPECT_EQ(Tolvix_Term(), 0);
    EXPECT_EQ(Entries(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnopenableLog,
    ::testing::Values(UnopenableCase{"EmptyName", [] {}, ""},
                      // Only names in the current directory count, even when the folder named exists.
                      UnopenableCase{"NameWithSlash", [] { fs::create_directory("sub"); }, "sub/Qarvex"},
                      UnopenableCase{"FolderInTheWay", [] { fs::create_directory("Qarvex.log"); }, "Qarvex"},
                      UnopenableCase{"LinkToADevice", [] { fs::create_symlink("/dev/null", "Qarvex.log"); },
                                     "Qarvex"}),
    [](const auto& info) { return std::string(info.param.name); });

// A whole session in a child, which is ended if any call blocks: every call is refused.
::testing::AssertionResult SessionIsRefusedInAChild() {
    return RunInChild(
        [] {
            // The tests here expect 1 or 0 from each of these calls, so a sum of 0 means that all
            // four were refused.
            EXPECT_EQ(Tolvix_InitStd("Qarvex", "Qarvex") + Tolvix_StampP("      KVZDLL date") +
                          Tolvix_P("[error]") + Tolvix_Term(),
                      0);
        },
        std::chrono::seconds(5));
}

TEST_F(LogCalls, FifoWithoutReaderDoesNotBlock) {
    // Opening a FIFO for writing normally waits until someone opens it for reading. Such a wait
    // would hang the test, but in the child it ends as a failure after 5 seconds.
    ASSERT_EQ(mkfifo("Qarvex.log", 0644), 0);
    EXPECT_TRUE(SessionIsRefusedInAChild());
}

TEST_F(LogCalls, FifoWithReaderIsRefusedAndGetsNothing) {
    ASSERT_EQ(mkfifo("Qarvex.log", 0644), 0);
    // O_NONBLOCK lets this end open without a writer and keeps the read below from waiting.
    const int reader = open("Qarvex.log", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);

    EXPECT_TRUE(SessionIsRefusedInAChild());
    char byte = 0;
    // Gives 0 when no writer has the FIFO open and -1 when one does but has sent nothing. Only 1
    // would mean that a byte arrived.
    const ssize_t got = read(reader, &byte, 1);
    close(reader);
    EXPECT_LE(got, 0);
}

// A terminal in the log's place is refused without being opened: it would become the
// controlling terminal of a session leader that has none. Watched for opens through the link.
TEST_F(LogCalls, ATerminalIsRefusedWithoutBeingOpened) {
    int terminal = -1;
    int other = -1;
    if (::openpty(&terminal, &other, nullptr, nullptr, nullptr) != 0) GTEST_SKIP() << "no terminal to open";
    // The name belongs to the other end of the pair, the one a program would use as its terminal.
    const std::string name = ::ptsname(terminal);
    fs::create_symlink(name, "Qarvex.log");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Added after openpty has opened both ends, so those opens are not reported. The watch is on
    // the device's own path, so an open through the link would be.
    ASSERT_GE(::inotify_add_watch(watch, name.c_str(), IN_OPEN), 0);

    EXPECT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 0);
    // Checked right after the call, before another call can overwrite errno.
    EXPECT_EQ(errno, ENXIO);
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    // The buffer holds one event with the longest possible name, so the read cannot fail for lack
    // of room. With no event waiting, the non-blocking read answers -1; a positive count would
    // mean an open was seen.
    EXPECT_LT(::read(watch, event, sizeof event), 0) << "it was opened";
    ::close(watch);
    ::close(other);
    ::close(terminal);
}

// The log follows its name: once a rotator renamed it, or someone removed it, the next line goes
// to a new file of that name, created as at the start.
class MovedLog : public LogCalls, public ::testing::WithParamInterface<bool> {};

TEST_P(MovedLog, TheNextLineGoesToANewFileOfItsName) {
    const bool renamed = GetParam();
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    ASSERT_EQ(Tolvix_P("before"), 1);
    if (renamed) {
        fs::rename("Qarvex.log", "Qarvex.log.1");
    } else {
        fs::remove("Qarvex.log");
    }
    // There is no new Tolvix_InitStd after the move, so the writing call itself has to notice that
    // the name no longer leads to its open file.
    EXPECT_EQ(Tolvix_P("after"), 1);
    EXPECT_EQ(FileBytes("Qarvex.log"), "after\n");
    if (renamed) {
        EXPECT_EQ(FileBytes("Qarvex.log.1"), "before\n");
    }
    // A second line shows that the new file is kept and appended to, not created afresh for each
    // line.
    EXPECT_EQ(Tolvix_P("later"), 1);
    EXPECT_EQ(FileBytes("Qarvex.log"), "after\nlater\n");
}

INSTANTIATE_TEST_SUITE_P(Ways, MovedLog, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Renamed" : "Removed"; });

}  // namespace
