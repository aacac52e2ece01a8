// A TLXDLL that records every call instead of writing a log. Its entry points are those the
// header provides, made from its declarations (tlxdll_entry_points.h): each records its call and
// answers as the test tells it.

#include <type_traits>

#include "recorder.h"
#include "tlxdll_entry_points.h"

namespace {

// A call answers by its declaration: one that answers a text gives the stand-in's version, one
// that answers a flag gives the recorder's answer.
struct Reply {
    template <typename Result>
    Result operator()(const char*, const recorder::Arguments&, int32_t answer) const {
        if constexpr (std::is_same_v<Result, const char*>) {
            return recorder::kVersion;
        } else {
            return answer;
        }
    }
};

}  // namespace

#define TLXDLL_STANDIN(node, result, name, params, args) \
    extern "C" result name params { return recorder::Answer<result, Reply>{#name} args; }
TLXDLL_PROVIDED(TLXDLL_STANDIN)
