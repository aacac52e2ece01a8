// Two threads calling the library at once: one writes lines while the other closes and opens
// the log again and opens a file of its own in between, which may take the log's descriptor
// number. Run by `make tsan` too, where ThreadSanitizer reports any access that the library's
// lock leaves open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>

#include "file_bytes.h"
#include "temp_folder.h"
#include "tlxdll.h"

namespace {

TEST(Threads, LinesGoWholeIntoTheLogWhileAnotherThreadClosesAndReopensIt) {
    const TempFolder folder;
    ASSERT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    constexpr int kLines = 2000;

    // The writer goes on until kLines of its calls found the log open; the other thread closes
    // and reopens the log until then.
    std::atomic<bool> allWritten = false;
    std::thread writer([&] {
        for (int written = 0; written < kLines;) written += Tolvix_P("a line from a thread");
        allWritten = true;
    });
    while (!allWritten) {
        EXPECT_EQ(Tolvix_Term(), 1);
        const int other = open("other", O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        EXPECT_GE(other, 0);
        close(other);
        EXPECT_EQ(Tolvix_InitStd("Qarvex", "Qarvex"), 1);
    }
    writer.join();
    EXPECT_EQ(Tolvix_Term(), 1);

    EXPECT_EQ(FileBytes("other"), "");
    std::istringstream log(FileBytes("Qarvex.log"));
    int lines = 0;
    for (std::string line; std::getline(log, line); ++lines) EXPECT_EQ(line, "a line from a thread");
    EXPECT_EQ(lines, kLines);
}

}  // namespace
