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
Function next(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

mode_t umask(mode_t mask) noexcept {
    ++umaskCalls;
    static const auto real = next<mode_t (*)(mode_t)>("umask");
    return real(mask);
}

int chdir(const char* path) noexcept {
    ++chdirCalls;
    static const auto real = next<int (*)(const char*)>("chdir");
    return real(path);
}

char* setlocale(int category, const char* locale) noexcept {
    ++setlocaleCalls;
    static const auto real = next<char* (*)(int, const char*)>("setlocale");
    return real(category, locale);
}

}  // extern "C"

namespace {

using ProcessStateTest = KvzdllTest;

TEST_F(ProcessStateTest, WritingAndReadingLeaveUmaskDirectoryAndLocaleAlone) {
    umaskCalls = chdirCalls = setlocaleCalls = 0;
    ASSERT_TRUE(ok(KVZ_newFile("Order")));
    ASSERT_TRUE(ok(KVZ_writeFile("new.xml")));
    ASSERT_TRUE(ok(KVZ_writeFile("new.xml")));
    ASSERT_TRUE(ok(KVZ_readFile("new.xml", "Order")));
    EXPECT_EQ(umaskCalls, 0);
    EXPECT_EQ(chdirCalls, 0);
    EXPECT_EQ(setlocaleCalls, 0);
    // The counting itself works.
    ::umask(::umask(022));
    EXPECT_EQ(umaskCalls, 2);
}

}  // namespace
