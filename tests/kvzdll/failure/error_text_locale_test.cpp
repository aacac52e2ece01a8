// The library's texts are UTF-8 whatever locale the host program chose: the system's messages in
// English, not in the locale's 8-bit encoding.

#include <locale.h>
#include <string.h>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <string>

#include "child_process.h"
#include "kvzdll_fixture.h"

namespace {

using ErrorTextLocaleTest = KvzdllTest;

constexpr const char* kEightBitLocale = "tr_TR.ISO-8859-9";

TEST_F(ErrorTextLocaleTest, TheSystemsMessageIsEnglishInAnEightBitLocale) {
    // Builds a locale object without changing the process's own locale; null means that the system
    // does not have it.
    const locale_t turkish = ::newlocale(LC_ALL_MASK, kEightBitLocale, nullptr);
    if (turkish == nullptr) {
        GTEST_SKIP() << "no " << kEightBitLocale
                     << " locale (tools/install-dependencies makes it with localedef)";
    }
    // Copied into a string at once, because the text may not outlive the locale freed next.
    const std::string translated = ::strerror_l(ENOENT, turkish);
    ::freelocale(turkish);
    // With identical texts the check below would pass in either language and prove nothing.
    if (translated == "No such file or directory") {
        GTEST_SKIP() << "the C library has no Turkish messages (package libc-l10n)";
    }
    // Runs in a child process, since setlocale changes the whole process and would carry over into
    // later tests.
    const auto readInTheLocale = [] {
        ASSERT_NE(std::setlocale(LC_ALL, kEightBitLocale), nullptr);
        EXPECT_EQ(Failure(KVZ_readFile("missing.xml", "Order")),
                  "cannot read \"missing.xml\": No such file or directory");
    };
    EXPECT_TRUE(RunInChild(readInTheLocale, std::chrono::seconds(30)));
}

}  // namespace
