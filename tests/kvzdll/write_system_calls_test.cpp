// Writing a file when one of the system calls it makes fails: each call of the writer's table
// fails in turn, and the old file stays whole with nothing beside it, or, once the rename is
// done, the failure to make it durable is reported.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <type_traits>
#include <vector>

#include "kvzdll_fixture.h"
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

// Each test may replace entries of the table; the real calls are back after it.
class SystemCallTest : public KvzdllTest {
protected:
    void TearDown() override {
        kvzdll::systemCalls = real_;
        KvzdllTest::TearDown();
    }

private:
    kvzdll::SystemCalls real_ = kvzdll::systemCalls;
};

struct Fault {
    const char* label;
    std::function<void()> inject;
    // Whether the new file is in place: the call failed after the rename.
    bool renamed;
    const char* error;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.label; }

class FailingSystemCallTest : public SystemCallTest, public ::testing::WithParamInterface<Fault> {};

// Through a link, so that every call of the writer is made: the link is looked at and read, the
// file it leads to is looked at, its folder opened, the file's access checked, the temporary
// file created, written, given the owner and mode, synced, closed and renamed, the folder synced.
TEST_P(FailingSystemCallTest, LeavesTheOldFileWholeAndNothingBeside) {
    const Fault& fault = GetParam();
    PutFileBytes("order.xml", "old contents");
    fs::create_symlink("order.xml", "Qarvex.xml");
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    fault.inject();
    const std::string error = Failure(KVZ_writeFile("Qarvex.xml"));
    EXPECT_EQ(error, fault.error);
    EXPECT_EQ(FileBytes("order.xml"), fault.renamed ? kEmptyOrder : "old contents");
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Qarvex.xml", "order.xml"}));
    EXPECT_TRUE(fs::is_symlink("Qarvex.xml"));
}

constexpr const char* kFailed = "cannot write \"Qarvex.xml\": Input/output error";

INSTANTIATE_TEST_SUITE_P(
    Calls, FailingSystemCallTest,
    ::testing::Values(
        Fault{"fstatatOfTheLink", [] { FailCall<&kvzdll::SystemCalls::fstatat>(0); }, false, kFailed},
        Fault{"readlink", [] { FailCall<&kvzdll::SystemCalls::readlink>(0); }, false, kFailed},
        Fault{"fstatatOfTheFile", [] { FailCall<&kvzdll::SystemCalls::fstatat>(1); }, false, kFailed},
        Fault{"openatOfTheFolder", [] { FailCall<&kvzdll::SystemCalls::openat>(0); }, false, kFailed},
        Fault{"faccessat", [] { FailCall<&kvzdll::SystemCalls::faccessat>(0); }, false, kFailed},
        Fault{"openatOfTheTemporaryFile", [] { FailCall<&kvzdll::SystemCalls::openat>(1); }, false, kFailed},
        Fault{"write", [] { FailCall<&kvzdll::SystemCalls::write>(0); }, false, kFailed},
        Fault{"fchown", [] { FailCall<&kvzdll::SystemCalls::fchown>(0); }, false, kFailed},
        Fault{"fchmod", [] { FailCall<&kvzdll::SystemCalls::fchmod>(0); }, false, kFailed},
        Fault{"fsyncOfTheFile", [] { FailCall<&kvzdll::SystemCalls::fsync>(0); }, false, kFailed},
        Fault{"closeOfTheFile", [] { FailCall<&kvzdll::SystemCalls::close>(0); }, false, kFailed},
        Fault{"renameat", [] { FailCall<&kvzdll::SystemCalls::renameat>(0); }, false, kFailed},
        Fault{"fsyncOfTheFolder", [] { FailCall<&kvzdll::SystemCalls::fsync>(1); }, true,
              "cannot sync the folder of \"Qarvex.xml\": Input/output error"}),
    [](const ::testing::TestParamInfo<Fault>& info) { return info.param.label; });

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
