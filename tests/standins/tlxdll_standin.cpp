// A TLXDLL that records every call instead of writing a log. Its entry points are those the
// header provides, made from its declarations (tlxdll_entry_points.h): each records its call and
// answers as the test tells it.

#include <utility>

#include "recorder.h"
#include "tlxdll_entry_points.h"

namespace {

struct Answer {
    const char* call;

    template <typename... Params>
    int32_t operator()(Params... params) const {
        recorder::Arguments arguments;
        (arguments.Add(params), ...);
        return recorder::Record(call, std::move(arguments.shown));
    }
};

}  // namespace

#define TLXDLL_STANDIN(node, result, name, params, args) \
    extern "C" result name params { return Answer{#name} args; }
TLXDLL_PROVIDED(TLXDLL_STANDIN)
