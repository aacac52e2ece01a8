/*
 * Turns the command line into an Options and a Request, and prints the help, version and usage
 * hint that go with it. ParseOptions takes the options first and the file names after them. It
 * reports usage errors itself, so its caller only has to choose the exit status.
 */
#include "options.h"

#include <errno.h>
#include <getopt.h>

#include "kvzdll.h"
#include "messages.h"

namespace kvzdll_read {
namespace {

// Starting at 256 keeps these codes clear of every character value, among them the '?' that
// getopt_long answers for a bad option.
enum OptionCode { kTree = 256, kRoot, kHelp, kVersion };

constexpr option kOptions[] = {
    {"tree", no_argument, nullptr, kTree},
    {"root", required_argument, nullptr, kRoot},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

Request ParseOptions(int argc, char** argv, Options& options) {
    // getopt_long says what is wrong with an option, naming the command as it was started.
    while (true) {
        // The empty string means that there are no short options.
        const int code = getopt_long(argc, argv, "", kOptions, nullptr);
        switch (code) {
            // Leaves only the switch; the break after it ends the loop, which the option cases
            // skip with continue.
            case -1: break;
            case kTree: options.tree = true; continue;
            // Points into argv rather than at a copy; when --root is repeated, the last one
            // counts.
            case kRoot: options.root = optarg; continue;
            // Returns before the files are looked at, so --help and --version need none.
            case kHelp: return Request::kHelp;
            case kVersion: return Request::kVersion;
            default: PrintTryHelp(stderr); return Request::kUsageError;
        }
        break;
    }
    // By default getopt_long moves the operands behind the options, so "a.xml --tree b.xml" still
    // gives both files, in that order.
    options.files.assign(argv + optind, argv + argc);
    if (options.files.empty()) {
        Complain("no file given");
        PrintTryHelp(stderr);
        return Request::kUsageError;
    }
    return Request::kRead;
}

void PrintHelp(std::FILE* out) {
    std::fprintf(out, "Usage: %s [OPTION]... FILE...\n", program_invocation_name);
    std::fputs(
        "Read each XML FILE through the KVZDLL document library, one after another.\n"
        "Nothing is printed for a well-formed file; for a refused one, one line on\n"
        "standard error: FILE:LINE:COLUMN: RULE: message.\n"
        "\n"
        "      --tree       print the groups the cursor reaches: each name indented by\n"
        "                   its depth, then its attributes (@name = value) and its text\n"
        "                   (= value), escaped so that one line is one value\n"
        "      --root=NAME  refuse a file whose root is not called NAME\n"
        "      --help       display this help and exit\n"
        "      --version    output version information and exit\n"
        "\n"
        "Exit status: 0 if every FILE is well-formed, 1 if one is refused, 2 for a\n"
        "usage error, a file that cannot be read, or one --tree cannot show whole.\n"
        "\n"
        "Full documentation: man kvzdll-read\n"
        "Home page: <https://example.org/qarvex/>\n",
        out);
}

void PrintVersion(std::FILE* out) {
    // May be null, in which case "unknown" is printed.
    char* version = KVZ_getVersion();
    std::fprintf(out, "kvzdll-read (KVZDLL) %s\n", version != nullptr ? version : "unknown");
    KVZ_freeText(version);
    std::fputs(
        "Copyright 2026 Qarvex developers.\n"
        "License Expat: <https://spdx.org/licenses/MIT.html>.\n"
        "This is free software: you are free to change and redistribute it.\n"
        "There is NO WARRANTY, to the extent permitted by law.\n",
        out);
}

void PrintTryHelp(std::FILE* out) {
    std::fprintf(out, "Try '%s --help' for more information.\n", program_invocation_name);
}

}  // namespace kvzdll_read
