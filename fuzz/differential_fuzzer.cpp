// KVZ_readFile against libxml2 on arbitrary bytes (differential.h): a disagreement ends the run,
// unless it is a known divergence, a case where libxml2 is wrong by XML 1.0
// (differential_divergences.h).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "differential.h"
#include "differential_divergences.h"
#include "harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string kFile = PrivateFolder() + "/input.xml";
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto found = differential::Compare(input, kFile);
    if (found && differential::KnownDivergence(*found) == nullptr) {
        std::fprintf(stderr, "%s\n", found->Describe().c_str());
        Require(false, "KVZ_readFile and libxml2 agree, or libxml2 is wrong by a listed rule");
    }
    return 0;
}
