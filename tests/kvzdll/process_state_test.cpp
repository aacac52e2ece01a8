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

TEST_F(ProcessStateTest, WritingAndReadingLeaveUmaskDirectoryAndLocaleAlone) {
    umaskCalls = chdirCalls = setlocaleCalls = 0;
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_writeFile("new.xml")));
    ASSERT_TRUE(Ok(KVZ_writeFile("new.xml")));
    ASSERT_TRUE(Ok(KVZ_readFile("new.xml", "Order")));
    EXPECT_EQ(umaskCalls, 0);
    EXPECT_EQ(chdirCalls, 0);
    EXPECT_EQ(setlocaleCalls, 0);
    // The counting itself works.
    ::umask(::umask(022));
    EXPECT_EQ(umaskCalls, 2);
}

}  // namespace
