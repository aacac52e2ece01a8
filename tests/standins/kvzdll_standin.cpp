// A KVZDLL that records every call and answers as the test tells it. Its entry points are those
// the header provides, made from its declarations (kvzdll_entry_points.h): each records its call
// and answers by the types of its declaration, as the header's contract has them.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "kvzdll_entry_points.h"
#include "recorder.h"
#include "shared_text.h"

namespace {

char* Shared(const std::string& s) { return SharedTextNew(s.data(), int32_t(s.size())); }

// The text a call that returns one gives: the last error, the date or the version the stand-in
// reports; the empty text for any other.
char* TextOf(std::string_view call) {
    if (call == "KVZ_getLastError") return Shared(recorder::LastError());
    if (call == "KVZ_getDate") return Shared(recorder::kDate);
    if (call == "KVZ_getVersion") return Shared(recorder::kVersion);
    return Shared("");
}

// A call answers by its declaration: one that answers nothing releases the texts (char*) it is
// given, one that answers a text gives TextOf's, one that answers a flag gives the recorder's
// answer and fills the value buffer (char*) it is given.
struct Reply {
    template <typename Result>
    Result operator()(const char* call, const recorder::Arguments& arguments, int32_t answer) const {
        if constexpr (std::is_void_v<Result>) {
            for (char* text : arguments.bytes) SharedTextFree(text);
        } else if constexpr (std::is_same_v<Result, char*>) {
            return TextOf(call);
        } else {
            // The value buffer gets the bytes the test gives for the call's first text, exactly.
            for (char* buffer : arguments.bytes) {
                const char* name = arguments.texts.empty() ? nullptr : arguments.texts.front();
                const std::string value = recorder::Value(name != nullptr ? name : "");
                std::memcpy(buffer, value.data(), std::min<std::size_t>(value.size(), KVZ_VALUE_SIZE));
            }
            return answer;
        }
    }
};

}  // namespace

#define KVZDLL_STANDIN(node, result, name, params, args) \
    extern "C" result name params { return recorder::Answer<result, Reply>{#name} args; }
KVZDLL_PROVIDED(KVZDLL_STANDIN)
