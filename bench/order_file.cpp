// Writes one order document for the benches that time whole processes:
//   order_file PATH ITEMS [plain|subset|cjk|comment]
// Answers 0 once PATH holds it.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include "order_document.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: order_file PATH ITEMS [plain|subset|cjk|comment]\n", stderr);
        return 2;
    }
    const std::string_view formName = argc == 4 ? argv[3] : "plain";
    bench::Form form = bench::Form::kPlain;
    if (formName == "subset") {
        form = bench::Form::kSubset;
    } else if (formName == "cjk") {
        form = bench::Form::kCjk;
    } else if (formName == "comment") {
        form = bench::Form::kComment;
    } else if (formName != "plain") {
        std::fprintf(stderr, "order_file: no form %s: plain, subset, cjk or comment\n", argv[3]);
        return 2;
    }
    try {
        bench::WriteOrderDocument(argv[1], std::strtoull(argv[2], nullptr, 10), form);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "order_file: %s\n", failure.what());
        return 1;
    }
    return 0;
}
