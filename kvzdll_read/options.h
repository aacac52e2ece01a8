#pragma once
// The command line, taken apart as GNU's getopt_long takes it.

#include <cstdio>
#include <vector>

namespace kvzdll_read {

struct Options {
    bool tree = false;
    // The root asked for, as KVZ_readFile asks; null for whichever the file has.
    const char* root = nullptr;
    std::vector<const char*> files;
};

enum class Request { kRead, kHelp, kVersion, kUsageError };

// Fills options from the command line; a usage error has been said on standard error when it
// answers kUsageError.
Request ParseOptions(int argc, char** argv, Options& options);

void PrintHelp(std::FILE* out);
// The command's name and the version of the library it runs with.
void PrintVersion(std::FILE* out);
// "Try 'kvzdll-read --help' ...", after a usage error.
void PrintTryHelp(std::FILE* out);

}  // namespace kvzdll_read
