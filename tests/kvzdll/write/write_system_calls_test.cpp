// Writing a file when one of the system calls it makes fails: each call of the writer's table
// fails in turn, and the old file stays whole with nothing beside it, or, once the rename is
// done, the failure to make it durable is reported.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "atomic_file.h"
#include "child_process.h"
#include "failure.h"
#include "system_call_fixture.h"
#include "system_calls.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kEmptyOrder = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order/>\n";

// The one call of a kind that fails with EIO, the calls before it go through.
template <typename Call>
struct FailingCall;

template <typename Result, typename... Arguments>
struct FailingCall<Result (*)(Arguments...)> {
    static inline Result (*real)(Arguments...) = nullptr;
    static inline int before = 0;

    static Result Fail(Arguments... arguments) {
        if (before-- != 0) return real(arguments...);
        errno = EIO;
        return Result(-1);
    }
};

// Makes the call after the first `before` calls of entry fail.
template <auto entry>
void FailCall(int before) {
    using Call = std::remove_reference_t<decltype(kvzdll::systemCalls.*entry)>;
    FailingCall<Call>::real = kvzdll::systemCalls.*entry;
    FailingCall<Call>::before = before;
    kvzdll::systemCalls.*entry = &FailingCall<Call>::Fail;
}

struct Fault {
    const char* label;
    std::function<void()> inject;
    // Whether the new file is in place: the call failed after the rename, or did not stop it.
    bool renamed;
    const char* error;  // nullptr when the write succeeds all the same
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.label; }

class FailingSystemCallTest : public SystemCallTest, public ::testing::WithParamInterface<Fault> {};

// An old file with an extended attribute, through a link, so that every call of the writer is
// made: the link and its folder are looked at, the link read, the file it leads to looked at, its
// folder opened, the file's access checked, the unnamed file created, written, given the owner,
// mode and attributes, synced, locked, named and renamed, the folder synced, the file closed.
void PutLinkedFile() {
    PutFileBytes("order.xml", "old contents");
    if (::setxattr("order.xml", "user.origin", "kept", 4, 0) != 0) {
        GTEST_SKIP() << "the test folder's file system has no user extended attributes: "
                     << std::strerror(errno);
    }
    fs::create_symlink("order.xml", "Qarvex.xml");
}

TEST_P(FailingSystemCallTest, LeavesTheOldFileWholeAndNothingBeside) {
    const Fault& fault = GetParam();
    PutLinkedFile();
    if (IsSkipped()) return;
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    fault.inject();
    if (fault.error != nullptr) {
        EXPECT_EQ(Failure(KVZ_writeFile("Qarvex.xml")), fault.error);
    } else {
        EXPECT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    }
    EXPECT_EQ(FileBytes("order.xml"), fault.renamed ? kEmptyOrder : "old contents");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Qarvex.xml", "order.xml"}));
    EXPECT_TRUE(fs::is_symlink("Qarvex.xml"));
}

constexpr const char* kFailed = "cannot write \"Qarvex.xml\": Input/output error";
constexpr const char* kNotKept =
    "cannot keep the ACL and extended attributes of \"Qarvex.xml\": Input/output error";

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingSystemCallTest,
    ::testing::Values(
        Fault{"fstatatOfTheLink", [] { FailCall<&kvzdll::SystemCalls::fstatat>(0); }, false, kFailed},
        Fault{"readlink", [] { FailCall<&kvzdll::SystemCalls::readlink>(0); }, false, kFailed},
        Fault{"fstatatOfTheLinksFolder", [] { FailCall<&kvzdll::SystemCalls::fstatat>(1); }, false, kFailed},
        Fault{"fstatatOfTheFile", [] { FailCall<&kvzdll::SystemCalls::fstatat>(2); }, false, kFailed},
        Fault{"openatOfTheFolder", [] { FailCall<&kvzdll::SystemCalls::openat>(0); }, false, kFailed},
        Fault{"faccessat", [] { FailCall<&kvzdll::SystemCalls::faccessat>(0); }, false, kFailed},
        Fault{"openatOfTheTemporaryFile", [] { FailCall<&kvzdll::SystemCalls::openat>(1); }, false, kFailed},
        Fault{"write", [] { FailCall<&kvzdll::SystemCalls::write>(0); }, false, kFailed},
        Fault{"fchown", [] { FailCall<&kvzdll::SystemCalls::fchown>(0); }, false, kFailed},
        Fault{"fchmod", [] { FailCall<&kvzdll::SystemCalls::fchmod>(0); }, false, kFailed},
        Fault{"llistxattrOfTheSize", [] { FailCall<&kvzdll::SystemCalls::llistxattr>(0); }, false, kNotKept},
        Fault{"llistxattr", [] { FailCall<&kvzdll::SystemCalls::llistxattr>(1); }, false, kNotKept},
        Fault{"lgetxattrOfTheSize", [] { FailCall<&kvzdll::SystemCalls::lgetxattr>(0); }, false, kNotKept},
        Fault{"lgetxattr", [] { FailCall<&kvzdll::SystemCalls::lgetxattr>(1); }, false, kNotKept},
        Fault{"fsetxattr", [] { FailCall<&kvzdll::SystemCalls::fsetxattr>(0); }, false, kNotKept},
        Fault{"fsyncOfTheFile", [] { FailCall<&kvzdll::SystemCalls::fsync>(0); }, false, kFailed},
        // A file that cannot be locked is written all the same, under a random name.
        Fault{"flock", [] { FailCall<&kvzdll::SystemCalls::flock>(0); }, true, nullptr},
        Fault{"linkat", [] { FailCall<&kvzdll::SystemCalls::linkat>(0); }, false, kFailed},
        Fault{"renameat", [] { FailCall<&kvzdll::SystemCalls::renameat>(0); }, false, kFailed},
        // The new file is closed after its rename, once it is synced: there is nothing to report.
        Fault{"closeOfTheFile", [] { FailCall<&kvzdll::SystemCalls::close>(0); }, true, nullptr},
        Fault{"fsyncOfTheFolder", [] { FailCall<&kvzdll::SystemCalls::fsync>(1); }, true,
              "cannot sync the folder of \"Qarvex.xml\": Input/output error"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.label; });

// The folder's names seen by the first write of the new contents.
std::vector<std::string>& SeenWhileWriting() {
    static std::vector<std::string> seen;
    return seen;
}

ssize_t WriteAndLook(int fd, const void* data, std::size_t size) {
    if (SeenWhileWriting().empty()) {
        for (const auto& entry : fs::directory_iterator("."))
            SeenWhileWriting().push_back(entry.path().filename());
        std::sort(SeenWhileWriting().begin(), SeenWhileWriting().end());
    }
    return ::write(fd, data, size);
}

int WithoutUnnamedFiles(int folder, const char* name, int flags, mode_t mode) {
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    return ::openat(folder, name, flags, mode);
}

// Where the file system has unnamed files, the new contents have no name until they are
// complete; elsewhere they are written under a name of their own, which goes all the same.
TEST_F(SystemCallTest, TheNewContentsHaveANameOnlyWithoutUnnamedFiles) {
    const auto realOpenat = kvzdll::systemCalls.openat;
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed files" : "no unnamed files");
        PutFileBytes("Qarvex.xml", "old contents");
        SeenWhileWriting().clear();
        kvzdll::systemCalls.write = WriteAndLook;
        kvzdll::systemCalls.openat = unnamed ? realOpenat : WithoutUnnamedFiles;
        ASSERT_TRUE(Ok(KVZ_newFile("Order")));
        ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
        EXPECT_EQ(SeenWhileWriting().size(), unnamed ? 1U : 2U)
            << ::testing::PrintToString(SeenWhileWriting());
        EXPECT_EQ(FileBytes("Qarvex.xml"), kEmptyOrder);
        EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
    }
}

// Without unnamed files, the named temporary file goes on a failure too.
TEST_F(SystemCallTest, WithoutUnnamedFilesAFailedWriteLeavesNothingBeside) {
    PutFileBytes("Qarvex.xml", "old contents");
    kvzdll::systemCalls.openat = WithoutUnnamedFiles;
    FailCall<&kvzdll::SystemCalls::write>(0);
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    EXPECT_EQ(Failure(KVZ_writeFile("Qarvex.xml")), kFailed);
    EXPECT_EQ(FileBytes("Qarvex.xml"), "old contents");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

// A writer that dies between naming the new file and the rename leaves that name; the next
// write removes it, unless a living writer still holds its lock.
class LeftOverTest : public SystemCallTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LeftOverTest, IsRemovedByTheNextWriteOnlyWhenItsWriterIsGone) {
    const bool held = GetParam();
    PutFileBytes("Qarvex.xml", "old contents");
    const auto dieBeforeTheRename = [] {
        kvzdll::systemCalls.renameat = [](int, const char*, int, const char*) -> int { ::_exit(0); };
        ASSERT_TRUE(Ok(KVZ_newFile("Order")));
        KVZ_writeFile("Qarvex.xml");
    };
    ASSERT_TRUE(RunInChild(dieBeforeTheRename, std::chrono::seconds(30)));
    const std::vector<std::string> left = FolderEntries();
    ASSERT_EQ(left.size(), 2U) << ::testing::PrintToString(left);
    const std::string leftOver = left[0];
    ASSERT_TRUE(leftOver.starts_with(".kvz")) << leftOver;
    const int lock = ::open(leftOver.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    if (held) {
        ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    }

    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    ::close(lock);
    EXPECT_EQ(FileBytes("Qarvex.xml"), kEmptyOrder);
    EXPECT_EQ(FolderEntries(), held ? left : std::vector<std::string>{"Qarvex.xml"});
}

INSTANTIATE_TEST_SUITE_P(Writers, LeftOverTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "StillHeld" : "Gone";
                         });

// What the second writer's whole write, made while the first is about to rename, answered.
std::string& SecondWriter() {
    static std::string answer;
    return answer;
}

int RenameAfterASecondWriter(int fromFolder, const char* from, int toFolder, const char* to) {
    if (SecondWriter().empty()) {
        SecondWriter() = "writing";
        try {
            kvzdll::ReplaceFile("Qarvex.xml", [](int fd) { ASSERT_EQ(::write(fd, "second", 6), 6); });
            SecondWriter() = "written";
        } catch (const kvzdll::Failure& failure) {
            SecondWriter() = failure.what();
        }
    }
    return ::renameat(fromFolder, from, toFolder, to);
}

// Two writers of one file, one after the other: the second's file, under its own name while the
// first's holds theirs, takes the first's place, and the first's then takes its place.
TEST_F(SystemCallTest, TwoWritersOfOneFileBothSucceed) {
    PutFileBytes("Qarvex.xml", "old contents");
    SecondWriter().clear();
    kvzdll::systemCalls.renameat = RenameAfterASecondWriter;
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    EXPECT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(SecondWriter(), "written");
    EXPECT_EQ(FileBytes("Qarvex.xml"), kEmptyOrder);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"Qarvex.xml"});
}

// Starting the writeback early is only a hint: the final fsync reports what went wrong.
TEST_F(SystemCallTest, AFailedWritebackHintChangesNothing) {
    const std::string text(std::size_t{3} << 20, 'x');  // large enough to start the writeback
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_putGroup("Order", text.c_str())));
    FailCall<&kvzdll::SystemCalls::syncFileRange>(0);
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(FileBytes("Qarvex.xml"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Order>" + text + "</Order>\n");
    EXPECT_LT(FailingCall<decltype(kvzdll::systemCalls.syncFileRange)>::before, 0) << "no hint was given";
}

// What was synced, in order with the rename.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

TEST_F(SystemCallTest, TheFolderIsSyncedAfterTheRename) {
    Events().clear();
    kvzdll::systemCalls.fsync = [](int fd) {
        struct stat status {};
        ::fstat(fd, &status);
        Events().push_back(S_ISDIR(status.st_mode) ? "fsync folder" : "fsync file");
        return ::fsync(fd);
    };
    kvzdll::systemCalls.renameat = [](int fromFolder, const char* from, int toFolder, const char* to) {
        Events().push_back("rename");
        return ::renameat(fromFolder, from, toFolder, to);
    };
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    EXPECT_EQ(Events(), (std::vector<std::string>{"fsync file", "rename", "fsync folder"}));
    EXPECT_EQ(FileBytes("Qarvex.xml"), kEmptyOrder);
}

}  // namespace
