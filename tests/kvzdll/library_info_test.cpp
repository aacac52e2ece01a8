// Date, version, the last error before any failure, and the list of exports.

#include <dlfcn.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include <string>

#include "libs/kvzdll.h"
#include "platform/shared_text.h"

// These tests touch no files, so they need no folder of their own (and the death test's child,
// which ends with exit, would leave one behind).
namespace {

std::string taken(char* text) {
    std::string result = text != nullptr ? std::string(text, shared_text_length(text)) : "(null)";
    shared_text_free(text);
    return result;
}

TEST(LibraryInfoTest, DateAndVersion) {
    EXPECT_EQ(taken(KVZ_getDate()), KVZDLL_RELEASE_DATE);
    EXPECT_EQ(taken(KVZ_getVersion()), KVZDLL_VERSION);
}

// Runs in a fresh process, so that no earlier test has set an error.
TEST(LibraryInfoTest, LastErrorIsEmptyBeforeAnyFailure) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(taken(KVZ_getLastError()).empty() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(LibraryInfoTest, ExportsOnlyTheEntryPointsItDefines) {
    void* library = ::dlopen(KVZDLL_FILE, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr) << ::dlerror();
    for (const char* name :
         {"KVZ_newFile", "KVZ_newGroup", "KVZ_newAttribute", "KVZ_putGroup", "KVZ_putAttribute",
          "KVZ_getFrstGroup", "KVZ_getNextGroup", "KVZ_getAttribute", "KVZ_readFile", "KVZ_writeFile",
          "KVZ_reset", "KVZ_getLastError", "KVZ_getDate", "KVZ_getVersion"}) {
        EXPECT_NE(::dlsym(library, name), nullptr) << name;
    }
    for (const char* name :
         {"KVZ_getLastGroup", "KVZ_getStream", "KVZ_newStream", "KVZ_newGrpPutVal", "KVZ_PokeNewGrpPutVal",
          "KVZ_newAttPutVal", "KVZ_newComment", "KVZ_delGroup", "KVZ_delAttribute", "KVZ_delComment",
          "XMLteaCryptKey", "XMLteaEncrypt", "XMLteaDecrypt", "shared_text_new"}) {
        EXPECT_EQ(::dlsym(library, name), nullptr) << name;
    }
    ::dlclose(library);
}

}  // namespace
