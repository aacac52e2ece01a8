// Writes one order document for the benches that time whole processes:
//   order_file PATH ITEMS [plain|subset]
// Answers 0 once PATH holds it.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "order_document.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: order_file PATH ITEMS [plain|subset]\n", stderr);
        return 2;
    }
    const std::string_view formName = argc == 4 ? argv[3] : "plain";
    if (formName != "plain" && formName != "subset") {
        std::fprintf(stderr, "order_file: no form %s: plain or subset\n", argv[3]);
        return 2;
    }
    const bench::Form form = formName == "subset" ? bench::Form::kSubset : bench::Form::kPlain;
    try {
        bench::WriteOrderDocument(argv[1], std::strtoull(argv[2], nullptr, 10), form);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "order_file: %s\n", failure.what());
        return 1;
    }
    return 0;
}
