// Tolvix_Version against the version the header declares, with the log open and closed.

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"
#include "tlxdll.h"

namespace {

// The header's macros, as the text the library answers.
std::string HeaderVersion() {
    return std::to_string(TLXDLL_VERSION_MAJOR) + "." + std::to_string(TLXDLL_VERSION_MINOR) + "." +
           std::to_string(TLXDLL_VERSION_PATCH);
}

TEST(Version, IsTheHeadersWithTheLogClosedAndOpen) {
    const TempFolder folder;
    ASSERT_NE(Tolvix_Version(), nullptr);
    EXPECT_EQ(Tolvix_Version(), HeaderVersion());
    EXPECT_STREQ(Tolvix_Version(), TLXDLL_VERSION);
    ASSERT_NE(Tolvix_InitStd("version", "version"), 0);
    EXPECT_EQ(Tolvix_Version(), HeaderVersion());
    EXPECT_NE(Tolvix_Term(), 0);
}

}  // namespace
