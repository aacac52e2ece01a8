// Calls one entry point of a library through the program's loader: a library name and an entry
// point name from the command line. The loader tests run copies of it from folders they lay out.

#include <cstdio>

#include "platform/library.h"

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::fputs("usage: loader_probe LIBRARY ENTRY_POINT\n", stderr);
        return 2;
    }
    platform::Library library(argv[1]);
    const auto call = platform::entryPoint<char* (*)()>(library, argv[2]);
    std::printf("resolved %s\n", call != nullptr ? "yes" : "no");
    return 0;
}
