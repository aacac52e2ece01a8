// Two threads calling the library at once: one writes lines while the other closes and opens
// the log again and opens a file of its own in between, which may take the log's descriptor
// number. Run by `make tsan` too, where ThreadSanitizer reports any access that the library's
// lock leaves open.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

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
    constexpr int kReopens = 100;

    int written = 0;
    std::thread writer([&] {
        for (int line = 0; line < kLines; ++line) written += Tolvix_P("a line from a thread");
    });
    for (int reopen = 0; reopen < kReopens; ++reopen) {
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
    // Each line that was not written answered 0: the log was closed at that moment.
    EXPECT_EQ(lines, written);
    EXPECT_GT(written, 0);
}

}  // namespace
