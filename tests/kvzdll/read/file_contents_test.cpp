// Reading a document file's bytes: only a regular file is opened, the one that was looked at, and
// it is read to its end whatever size it reports.

#include <fcntl.h>
#include <pty.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "failure.h"
#include "file_contents.h"
#include "system_call_fixture.h"
#include "system_calls.h"

namespace {

namespace fs = std::filesystem;

// The message of ReadFileContents' failure, or "read" when it succeeds.
std::string ReadFailure(const char* fileName) {
    try {
        kvzdll::ReadFileContents(fileName);
    } catch (const kvzdll::Failure& failure) {
        return failure.what();
    }
    return "read";
}

// Whatever is at path, created in the test folder: its path, or empty when it cannot be made
// here (then the reason is in skip).
struct Node {
    const char* label;
    std::string (*make)(std::string& skip);
    const char* error;
};

void PrintTo(const Node& node, std::ostream* out) { *out << node.label; }

class NotARegularFileTest : public KvzdllTest, public ::testing::WithParamInterface<Node> {};

// Watched for opens, through a link so that the name alone says nothing of what it is: a
// terminal opened would become the controlling terminal of a process that has none, a device
// may change its state on an open.
TEST_P(NotARegularFileTest, IsRefusedWithoutBeingOpened) {
    std::string skip;
    const std::string node = GetParam().make(skip);
    if (node.empty()) GTEST_SKIP() << skip;
    fs::create_symlink(node, "Qarvex.xml");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    ASSERT_GE(::inotify_add_watch(watch, node.c_str(), IN_OPEN), 0) << std::strerror(errno);

    EXPECT_EQ(ReadFailure("Qarvex.xml"), GetParam().error);
    char event[sizeof(inotify_event) + NAME_MAX + 1];
    EXPECT_LT(::read(watch, event, sizeof event), 0) << "it was opened";
    EXPECT_EQ(errno, EAGAIN);
    ::close(watch);
}

// Kept open for the whole run, so that the terminal stays.
int terminalSide = -1;
int otherSide = -1;

INSTANTIATE_TEST_SUITE_P(
    Kinds, NotARegularFileTest,
    ::testing::Values(Node{"folder",
                           [](std::string&) {
                               fs::create_directory("folder");
                               return std::string("folder");
                           },
                           "\"Qarvex.xml\" is a folder"},
                      Node{"fifo",
                           [](std::string& skip) {
                               if (::mkfifo("fifo", 0600) == 0) return std::string("fifo");
                               skip = std::string("cannot make a FIFO: ") + std::strerror(errno);
                               return std::string();
                           },
                           "\"Qarvex.xml\" is not a regular file"},
                      Node{"socket",
                           [](std::string& skip) {
                               sockaddr_un address{};
                               address.sun_family = AF_UNIX;
                               std::strcpy(address.sun_path, "socket");
                               const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                               if (fd >= 0 &&
                                   ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                                   return std::string("socket");
                               }
                               skip = std::string("cannot make a socket: ") + std::strerror(errno);
                               return std::string();
                           },
                           "\"Qarvex.xml\" is not a regular file"},
                      Node{"terminal",
                           [](std::string& skip) {
                               char name[64] = {};
                               if (terminalSide < 0 &&
                                   ::openpty(&terminalSide, &otherSide, name, nullptr, nullptr) != 0) {
                                   skip = std::string("cannot open a terminal: ") + std::strerror(errno);
                                   return std::string();
                               }
                               return std::string(::ptsname(terminalSide));
                           },
                           "\"Qarvex.xml\" is not a regular file"}),
    [](const ::testing::TestParamInfo<Node>& info) { return info.param.label; });

using FileContentsTest = SystemCallTest;

// A file of /proc reports a size of 0, and has bytes all the same.
TEST_F(FileContentsTest, AFileThatReportsNoSizeIsReadToItsEnd) {
    fs::create_symlink("/proc/self/cmdline", "Qarvex.xml");
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string expected{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(expected.empty());
    const kvzdll::FileContents contents = kvzdll::ReadFileContents("Qarvex.xml");
    EXPECT_EQ(std::string(contents.bytes.get(), contents.size), expected);
    EXPECT_EQ(contents.bytes.get()[contents.size], '\0');
}

// A file that grows while it is read, past the size it reported, is read as far as it goes.
TEST_F(FileContentsTest, AFileThatGrowsIsReadToItsEnd) {
    PutFileBytes("Qarvex.xml", "first");
    static constexpr std::string_view kMore(",and more after the look");
    kvzdll::systemCalls.openat = [](int folder, const char* name, int flags, mode_t mode) {
        if ((flags & O_PATH) != 0) std::ofstream(name, std::ios::app) << kMore;
        return ::openat(folder, name, flags, mode);
    };
    const kvzdll::FileContents contents = kvzdll::ReadFileContents("Qarvex.xml");
    EXPECT_EQ(std::string(contents.bytes.get(), contents.size), "first" + std::string(kMore));
}

TEST_F(FileContentsTest, AFileBeyondTheBoundIsRefusedUnread) {
    { std::ofstream file("Qarvex.xml"); }
    fs::resize_file("Qarvex.xml", kvzdll::kMaxFileSize + 1);  // sparse: nothing is written
    EXPECT_EQ(ReadFailure("Qarvex.xml"),
              "\"Qarvex.xml\" is larger than 1024 MiB, the most a document may be");
}

bool ByDescriptor(const char* name) { return std::string_view(name).starts_with("/proc/self/fd/"); }

// Another file renamed into the place of the one read, at the step that opens the name (first)
// or at the one that opens the file named (second): the read is whole, of the one or the other.
struct Replacement {
    const char* label;
    int (*openat)(int folder, const char* name, int flags, mode_t mode);
    const char* read;
};

void PrintTo(const Replacement& replacement, std::ostream* out) { *out << replacement.label; }

class ReplacedTest : public FileContentsTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(ReplacedTest, IsReadWhole) {
    PutFileBytes("Qarvex.xml", "looked at");
    PutFileBytes("other.xml", "put in its place");
    kvzdll::systemCalls.openat = GetParam().openat;
    const kvzdll::FileContents contents = kvzdll::ReadFileContents("Qarvex.xml");
    EXPECT_EQ(std::string(contents.bytes.get(), contents.size), GetParam().read);
}

// Once, at the first open that asks for it.
int RenameAt(int folder, const char* name, int flags, mode_t mode, bool when) {
    if (when && fs::exists("other.xml")) fs::rename("other.xml", "Qarvex.xml");
    return ::openat(folder, name, flags, mode);
}

// Without /proc, where the file must be opened by its name once more.
int WithoutProc(int folder, const char* name, int flags, mode_t mode) {
    if (ByDescriptor(name)) {
        errno = ENOENT;
        return -1;
    }
    return RenameAt(folder, name, flags, mode, (flags & O_PATH) == 0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ReplacedTest,
    ::testing::Values(Replacement{"beforeTheNameIsOpened",
                                  [](int folder, const char* name, int flags, mode_t mode) {
                                      return RenameAt(folder, name, flags, mode, true);
                                  },
                                  "put in its place"},
                      Replacement{"beforeTheFileIsOpened",
                                  [](int folder, const char* name, int flags, mode_t mode) {
                                      return RenameAt(folder, name, flags, mode, ByDescriptor(name));
                                  },
                                  "looked at"},
                      Replacement{"withoutProcBeforeTheNameIsOpenedAgain", WithoutProc, "put in its place"}),
    [](const ::testing::TestParamInfo<Replacement>& info) { return info.param.label; });

// Without /proc, a file replaced every time between the look and the open is given up on.
TEST_F(FileContentsTest, AFileReplacedAgainAndAgainIsRefusedWithoutProc) {
    PutFileBytes("Qarvex.xml", "one");
    PutFileBytes("other.xml", "two");
    kvzdll::systemCalls.openat = [](int folder, const char* name, int flags, mode_t mode) {
        if (ByDescriptor(name)) {
            errno = ENOENT;
            return -1;
        }
        if ((flags & O_PATH) == 0) ::renameat2(AT_FDCWD, "other.xml", AT_FDCWD, name, RENAME_EXCHANGE);
        return ::openat(folder, name, flags, mode);
    };
    EXPECT_EQ(ReadFailure("Qarvex.xml"), "\"Qarvex.xml\" was replaced while it was opened");
}

// Each system call of the read goes through the table, so its failure is reported.
TEST_F(FileContentsTest, AFailedReadIsReported) {
    PutFileBytes("Qarvex.xml", "<Order/>");
    kvzdll::systemCalls.read = [](int, void*, std::size_t) -> ssize_t {
        errno = EIO;
        return -1;
    };
    EXPECT_EQ(ReadFailure("Qarvex.xml"), "cannot read \"Qarvex.xml\": Input/output error");
}

}  // namespace
