// Writes one order document for the benches that time whole processes:
//   order_file PATH ITEMS [plain|subset|cjk|comment]
// Answers 0 once PATH holds it.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string_view>

#include "order_document.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: order_file PATH ITEMS [plain|subset|cjk|comment]\n", stderr);
        return 2;
    }
    const std::string_view formName = argc == 4 ? argv[3] : "plain";
    constexpr bench::Form kForms[] = {bench::Form::kPlain, bench::Form::kSubset, bench::Form::kCjk,
                                      bench::Form::kComment};
    const auto* const form = std::find_if(std::begin(kForms), std::end(kForms),
                                          [&](bench::Form f) { return formName == bench::FormName(f); });
    // Only a form given on the command line can fail the search, since the default plain is in
    // kForms; argc is therefore 4 here and argv[3] exists for the message.
    if (form == std::end(kForms)) {
        std::fprintf(stderr, "order_file: no form %s: plain, subset, cjk or comment\n", argv[3]);
        return 2;
    }
    try {
        bench::WriteOrderDocument(argv[1], std::strtoull(argv[2], nullptr, 10), *form);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "order_file: %s\n", failure.what());
        // Status 1 means that WriteOrderDocument threw (the path could not be written, or the
        // pattern order has no two ITEM groups), as against the 2 of a wrong command line.
        return 1;
    }
    return 0;
}
