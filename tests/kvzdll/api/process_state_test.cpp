// The library's calls change nothing that the other threads of a host program share: the
// process's umask, its current directory and its locale. The C library's calls that change them
// are counted here, on their way through.

#include <dlfcn.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "kvzdll_fixture.h"

namespace {

std::atomic<int> umaskCalls{0};
std::atomic<int> chdirCalls{0};
std::atomic<int> setlocaleCalls{0};

template <typename Function>
Function Next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    static const auto kReal = Next<mode_t (*)(mode_t)>("umask");
    return kReal(mask);
}

int chdir(const char* path) noexcept {
    ++chdirCalls;
    static const auto kReal = Next<int (*)(const char*)>("chdir");
    return kReal(path);
}

char* setlocale(int category, const char* locale) noexcept {
    ++setlocaleCalls;
    static const auto kReal = Next<char* (*)(int, const char*)>("setlocale");
    return kReal(category, locale);
}

}  // extern "C"

namespace {

using ProcessStateTest = KvzdllTest;

TEST_F(ProcessStateTest, WritingLeavesUmaskDirectoryAndLocaleAlone) {
    umaskCalls = chdirCalls = setlocaleCalls = 0;
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("new.xml")));
    ASSERT_TRUE(Ok(KVZ_writeFile("new.xml")));
    EXPECT_EQ(umaskCalls, 0);
    EXPECT_EQ(chdirCalls, 0);
    EXPECT_EQ(setlocaleCalls, 0);
    // The counting itself works.
    ::umask(::umask(022));
    EXPECT_EQ(umaskCalls, 2);
}

// A document to read, by each way through the reader and the encoding converter.
struct Document {
    const char* name;
    std::string bytes;
    bool loads;
};
void PrintTo(const Document& document, std::ostream* out) { *out << document.name; }

class ProcessStateReadTest : public KvzdllTest, public ::testing::WithParamInterface<Document> {};

TEST_P(ProcessStateReadTest, ReadingLeavesUmaskDirectoryAndLocaleAlone) {
    ASSERT_TRUE(PutFileBytes("doc.xml", GetParam().bytes));
    umaskCalls = chdirCalls = setlocaleCalls = 0;
    EXPECT_EQ(KVZ_readFile("doc.xml", "Order") != 0, GetParam().loads) << LastError();
    EXPECT_EQ(umaskCalls, 0);
    EXPECT_EQ(chdirCalls, 0);
    EXPECT_EQ(setlocaleCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, ProcessStateReadTest,
    ::testing::Values(
        Document{"plainUtf8", "<Order/>", true},
        Document{"utf16", Utf16le("<?xml version=\"1.0\" encoding=\"UTF-16\"?><Order>text</Order>"), true},
        Document{"latin1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><Order>M\xFCller</Order>", true},
        Document{"shiftJis", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><Order>\x93\xfa\x96\x7b</Order>",
                 true},
        Document{"invalidInItsEncoding",
                 "<?xml version=\"1.0\" encoding=\"US-ASCII\"?><Order>M\xFCller</Order>", false},
        Document{"unknownEncoding", "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><Order/>", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
