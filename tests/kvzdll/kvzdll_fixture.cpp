/*
 * Turns the library's C calls into checks that carry their own explanation. The library keeps a
 * current document and a last error text between calls; Ok and Failure take a call's result, where
 * 0 means failure, and fetch that text through LastError, so the check has to follow the call
 * directly. Value and ExpectNothingSelectedAt are built on these two. TearDown drops the current
 * document, which would otherwise reach the next test in the process.
 */
#include "kvzdll_fixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <pugixml.hpp>

void KvzdllTest::TearDown() { KVZ_reset(); }

std::string KvzdllTest::LastError() {
    char* text = KVZ_getLastError();
    // Copied before the shared text is given back, since result must outlive it.
    std::string result = text != nullptr ? text : "(null)";
    KVZ_freeText(text);
    return result;
}

::testing::AssertionResult KvzdllTest::Ok(int32_t result) {
    if (result != 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed: " << LastError();
}

std::string KvzdllTest::Failure(int32_t result) {
    EXPECT_EQ(result, 0) << "the call succeeded";
    return LastError();
}

std::string KvzdllTest::Value(const char* name) {
    char buffer[KVZ_VALUE_SIZE] = {};
    EXPECT_TRUE(Ok(KVZ_getAttribute(name, buffer))) << "getting " << name;
    // A value of exactly KVZ_VALUE_SIZE bytes fills the buffer and leaves no NUL, so the search
    // for one is bounded.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

void KvzdllTest::ExpectNothingSelectedAt(int32_t level) {
    const std::string unselected = "no group is selected at level " + std::to_string(level);
    char buffer[KVZ_VALUE_SIZE] = {};
    EXPECT_EQ(Failure(KVZ_getAttribute("id", buffer)), unselected);
    EXPECT_EQ(Failure(KVZ_getAttribute("Part", buffer)), unselected);
    EXPECT_EQ(Failure(KVZ_newGroup("Extra")), unselected);
    EXPECT_EQ(Failure(KVZ_newAttribute("extra")), unselected);
    EXPECT_EQ(Failure(KVZ_putGroup("Part", "changed")), unselected);
    EXPECT_EQ(Failure(KVZ_putAttribute("id", "changed")), unselected);
    EXPECT_EQ(Failure(KVZ_newGrpPutVal("Extra", "x")), unselected);
    EXPECT_EQ(Failure(KVZ_newAttPutVal("extra", "x")), unselected);
    EXPECT_EQ(Failure(KVZ_newComment("x")), unselected);
    EXPECT_EQ(Failure(KVZ_delGroup("Part")), unselected);
    EXPECT_EQ(Failure(KVZ_delAttribute("id")), unselected);
    EXPECT_EQ(Failure(KVZ_delComment("x")), unselected);
    const std::string below = " to search for \"Part\" at level " + std::to_string(level + 1);
    EXPECT_EQ(Failure(KVZ_getFrstGroup("Part", level + 1)), unselected + below);
    EXPECT_EQ(Failure(KVZ_getLastGroup("Part", level + 1)), unselected + below);
    // getNextGroup goes on from the group selected at its own level, so it names level + 1, while
    // the two searches above name the level they start from.
    EXPECT_EQ(Failure(KVZ_getNextGroup("Part", level + 1)),
              "no group is selected at level " + std::to_string(level + 1));
}

std::vector<std::string> KvzdllTest::FolderEntries(const std::filesystem::path& folder) const {
    std::vector<std::string> names;
    // An absolute folder replaces folder_.Path() in this operator/, so a folder elsewhere can be
    // listed too.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path() / folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void KvzdllTest::ExpectWellFormed(const std::filesystem::path& path) {
    if (::access("/usr/bin/xmllint", X_OK) == 0) {
        const std::string command = "/usr/bin/xmllint --noout '" + path.string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << FileBytes(path);
        return;
    }
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(path.c_str())) << FileBytes(path);
}
