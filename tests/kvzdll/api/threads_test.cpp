// Two threads calling the library at once, as a host program with other threads may: each call
// runs whole, so every answer is one that some whole sequence of calls could give. Run by
// `make tsan` too, where ThreadSanitizer reports any access that the library's lock leaves open.

#include <cstring>
#include <set>
#include <string>
#include <thread>

#include "kvzdll_fixture.h"

namespace {

class ThreadsTest : public KvzdllTest {};

// One thread reads a document, selects its item and takes its id, over and over; the other
// builds another document call by call, now and then writes it, and resets.
TEST_F(ThreadsTest, CallsFromTwoThreadsEachRunWhole) {
    ASSERT_TRUE(PutFileBytes("a.xml", "<Order n=\"a\"><ITEM id=\"a1\">text a</ITEM></Order>\n"));
    constexpr int kRounds = 3000;

    std::set<std::string> seen;
    std::thread builder([] {
        for (int round = 0; round < kRounds; ++round) {
            KVZ_newFile("Order");
            KVZ_newGroup("ITEM");
            KVZ_getFrstGroup("ITEM", 1);
            KVZ_newAttribute("id");
            KVZ_putAttribute("id", "b1");
            KVZ_putGroup("ITEM", "text b");
            if (round % 100 == 0) KVZ_writeFile("out.xml");
            KVZ_reset();
        }
    });
    char buffer[KVZ_VALUE_SIZE];
    for (int round = 0; round < kRounds; ++round) {
        KVZ_readFile("a.xml", "Order");
        if (KVZ_getFrstGroup("ITEM", 1) == 1) {
            std::memset(buffer, 0, sizeof buffer);
            if (KVZ_getAttribute("id", buffer) == 1) seen.insert(buffer);
        }
        KVZ_freeText(KVZ_getLastError());
    }
    builder.join();

    // No value but the ids of the two documents, whole ("" when the id was just made).
    for (const std::string& id : seen) EXPECT_TRUE(id == "a1" || id == "b1" || id.empty()) << id;
    EXPECT_TRUE(seen.contains("a1"));
    // A file written is one of the two documents, whole.
    ExpectWellFormed("out.xml");
    const std::string written = FileBytes("out.xml");
    EXPECT_NE(written.find("<ITEM id=\"a1\">text a</ITEM>") == std::string::npos,
              written.find("<ITEM id=\"b1\">text b</ITEM>") == std::string::npos)
        << written;
}

}  // namespace
