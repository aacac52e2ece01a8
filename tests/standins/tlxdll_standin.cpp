// A TLXDLL that records every call instead of writing a log. Its entry points are those the
// header provides, made from its declarations (tlxdll_entry_points.h): each records its call and
// answers as the test tells it.

#include <type_traits>
#include <utility>

#include "recorder.h"
#include "tlxdll_entry_points.h"

namespace {

// A call answers by its declaration: one that answers a text gives the stand-in's version, one
// that answers a flag gives the recorder's answer.
template <typename Result>
struct Answer {
    const char* call;

    template <typename... Params>
    Result operator()(Params... params) const {
        recorder::Arguments arguments;
        (arguments.Add(params), ...);
        const int32_t answer = recorder::Record(call, std::move(arguments.shown));
        if constexpr (std::is_same_v<Result, const char*>) {
            return recorder::kVersion;
        } else {
            return answer;
        }
    }
};

}  // namespace

#define TLXDLL_STANDIN(node, result, name, params, args) \
    extern "C" result name params { return Answer<result>{#name} args; }
TLXDLL_PROVIDED(TLXDLL_STANDIN)
