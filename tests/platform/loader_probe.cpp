// Calls one entry point of a library through the program's loader: a library name, an entry
// point name and, when it takes one text, "1" from the command line. The loader tests run copies
// of it from folders they lay out.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "library.h"

int main(int argc, char* argv[]) {
    if (argc != 3 && argc != 4) {
        std::fputs("usage: loader_probe LIBRARY ENTRY_POINT [1]\n", stderr);
        return 2;
    }
    // The loader tests probe the document library, whose interface version the build gives.
    platform::Library library(argv[1], KVZDLL_SOVERSION);
    // The entry point's type gives its decorated name the byte count of its arguments.
    const bool oneText = argc == 4 && std::string_view(argv[3]) == "1";
    const bool resolved = oneText
                              ? platform::EntryPoint<int32_t (*)(const char*)>(library, argv[2]) != nullptr
                              : platform::EntryPoint<char* (*)()>(library, argv[2]) != nullptr;
    std::printf("resolved %s\n", resolved ? "yes" : "no");
    return 0;
}
