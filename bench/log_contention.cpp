// Processes appending short lines to one log at once, through the log library: 1, 2 and 8 of
// them for two seconds each. A row a count of writers: the lines a second of all of them, the
// share (the slowest writer's lines over the fastest's) and the longest one call took.
// `build/bench/log_contention_bench`, in a scratch folder of its own.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "tlxdll.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kLength(2);
constexpr int kWriterCounts[] = {1, 2, 8};

struct Tally {
    long lines = 0;
    double worstSeconds = 0;
};

// One writer: waits for the start, then appends lines until the time is up.
Tally Append(int start) {
    char go = 0;
    static_cast<void>(::read(start, &go, 1));
    Tally tally;
    Tolvix_InitStd("contention", "contention");
    const Clock::time_point end = Clock::now() + kLength;
    for (Clock::time_point now = Clock::now(); now < end;) {
        const bool written = Tolvix_P("a short line of an ordinary length, as the window logs them") != 0;
        const Clock::time_point after = Clock::now();
        tally.worstSeconds = std::max(tally.worstSeconds, std::chrono::duration<double>(after - now).count());
        if (written) ++tally.lines;
        now = after;
    }
    Tolvix_Term();
    return tally;
}

void Row(int writers) {
    int start[2];
    int results[2];
    if (::pipe(start) != 0 || ::pipe(results) != 0) return;
    std::vector<pid_t> children;
    for (int i = 0; i < writers; ++i) {
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(start[1]);
            const Tally tally = Append(start[0]);
            const bool sent = ::write(results[1], &tally, sizeof tally) == static_cast<ssize_t>(sizeof tally);
            ::_exit(sent ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(start[0]);
    ::close(results[1]);
    ::close(start[1]);  // the start: every writer's read returns
    std::vector<Tally> tallies;
    for (Tally tally; ::read(results[0], &tally, sizeof tally) == sizeof tally;) tallies.push_back(tally);
    ::close(results[0]);
    for (const pid_t child : children) ::waitpid(child, nullptr, 0);
    std::filesystem::remove("contention.log");

    long total = 0;
    long fewest = tallies.empty() ? 0 : tallies.front().lines;
    long most = 0;
    double worst = 0;
    for (const Tally& tally : tallies) {
        total += tally.lines;
        fewest = std::min(fewest, tally.lines);
        most = std::max(most, tally.lines);
        worst = std::max(worst, tally.worstSeconds);
    }
    std::printf("%7d  %12.0f  %5.2f  %11.1f\n", writers, static_cast<double>(total) / kLength.count(),
                most > 0 ? static_cast<double>(fewest) / static_cast<double>(most) : 0.0, worst * 1e3);
}

}  // namespace

int main() {
    return bench::InScratchFolder([](const std::string& folder) {
        std::filesystem::current_path(folder);
        std::printf("writers  lines/second  share  worst ms\n");
        for (const int writers : kWriterCounts) Row(writers);
        return 0;
    });
}
