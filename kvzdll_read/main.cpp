// kvzdll-read: reads XML files through the KVZDLL document library, one after another, and says
// where and by which rule each refused one breaks.

#include <errno.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "exit_status.h"
#include "kvzdll.h"
#include "messages.h"
#include "options.h"
#include "read_failure.h"
#include "tree_printer.h"

namespace {

// Reads one file, prints its tree when asked, and leaves no document behind; answers its status.
int ReadOne(const char* fileName, const kvzdll_read::Options& options) {
    const int32_t read =
        options.root != nullptr ? KVZ_readFile(fileName, options.root) : KVZ_readAnyFile(fileName);
    int status = kvzdll_read::kWellFormed;
    if (read == 0) {
        const kvzdll_read::ReadFailure failure =
            kvzdll_read::DescribeReadFailure(fileName, kvzdll_read::LastError());
        kvzdll_read::Report(failure);
        status = failure.status;
    } else if (options.tree && !kvzdll_read::PrintTree(fileName, stdout)) {
        status = kvzdll_read::kTrouble;
    }
    KVZ_reset();
    return status;
}

// Whatever stdout could not write is a failure of the whole command, as GNU's tools have it.
bool FlushedStdout() {
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return true;
    kvzdll_read::Complain(std::string("write error: ") + std::strerror(errno));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    kvzdll_read::Options options;
    switch (kvzdll_read::ParseOptions(argc, argv, options)) {
        case kvzdll_read::Request::kUsageError: return kvzdll_read::kTrouble;
        case kvzdll_read::Request::kHelp: kvzdll_read::PrintHelp(stdout); break;
        case kvzdll_read::Request::kVersion: kvzdll_read::PrintVersion(stdout); break;
        case kvzdll_read::Request::kRead: {
            int status = kvzdll_read::kWellFormed;
            for (const char* fileName : options.files) status = std::max(status, ReadOne(fileName, options));
            return FlushedStdout() ? status : kvzdll_read::kTrouble;
        }
    }
    return FlushedStdout() ? kvzdll_read::kWellFormed : kvzdll_read::kTrouble;
}
