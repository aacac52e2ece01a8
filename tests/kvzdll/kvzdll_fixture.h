#pragma once
// Each test runs in a fresh temporary folder, with no document current at its start and end.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "file_bytes.h"
#include "kvzdll.h"
#include "temp_folder.h"

class KvzdllTest : public ::testing::Test {
protected:
    void TearDown() override;

    // The library's last error text (the shared text is freed).
    static std::string LastError();
    // Success of an entry point, with the last error as the explanation of a failure.
    static ::testing::AssertionResult Ok(int32_t result);
    // The last error after a call that must fail.
    static std::string Failure(int32_t result);
    // KVZ_getAttribute(name) that must succeed, cut at the first NUL of the buffer.
    static std::string Value(const char* name);
    // With nothing selected at level, as after a failed selection: every call that acts on the
    // selected group, and every selection below level, fails naming the level.
    static void ExpectNothingSelectedAt(int32_t level);

    // Names in the test folder, sorted, to see that no temporary file stays behind.
    std::vector<std::string> FolderEntries(const std::filesystem::path& folder = ".") const;
    // Checks that path holds well-formed XML: with xmllint when it is installed, else pugixml.
    static void ExpectWellFormed(const std::filesystem::path& path);

    TempFolder folder_;
};
