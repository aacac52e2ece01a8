// Reads beside another process that replaces the file again and again: each read gives the old
// document or the new, and none fails for the replacement.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "kvzdll_fixture.h"

namespace {

using ReadBesideWriterTest = KvzdllTest;

TEST_F(ReadBesideWriterTest, NoReadFails) {
    ASSERT_TRUE(Ok(KVZ_newFile("Order")));
    ASSERT_TRUE(Ok(KVZ_newGrpPutVal("Item", "01")));
    ASSERT_TRUE(Ok(KVZ_writeFile("Qarvex.xml")));
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        for (;;) KVZ_writeFile("Qarvex.xml");
    }

    constexpr int kReads = 20000;
    int failed = 0;
    std::string firstFailure;
    for (int read = 0; read < kReads; ++read) {
        if (KVZ_readFile("Qarvex.xml", "Order") == 0) {
            if (failed++ == 0) firstFailure = LastError();
        }
    }
    ::kill(writer, SIGKILL);
    ::waitpid(writer, nullptr, 0);
    EXPECT_EQ(failed, 0) << "of " << kReads << " reads; the first: " << firstFailure;
}

}  // namespace
