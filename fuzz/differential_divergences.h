#pragma once
// The known divergences: the cases where libxml2 is wrong by XML 1.0, each with the rule that
// decides it, a predicate that recognises a disagreement of that kind, and an example with what
// the library must answer for it by that rule. The fuzzer lets a disagreement pass only when an
// entry recognises it; the replay test reads every example and checks the library's answer.

#include <optional>
#include <string>
#include <vector>

#include "differential.h"

namespace differential {

// A value that the example's document must give through the cursor: the group reached by the
// first group of each name in path, below the root, and the value of attribute ("" for its text),
// or nothing when the call must fail.
struct ExpectedValue {
    std::vector<std::string> path;
    std::string attribute;
    std::optional<std::string> value;
};

struct Divergence {
    const char* name;  // a short name, for the test and the log
    const char* rule;  // the rule of XML 1.0 that decides it: production or constraint, section
    bool (*recognises)(const Disagreement&);
    const char* root;     // the example's root
    std::string example;  // a document of that kind
    bool accepted;        // whether the library must read the example
    std::vector<ExpectedValue> values;
};

const std::vector<Divergence>& KnownDivergences();

// The entry that recognises found, or nullptr.
const Divergence* KnownDivergence(const Disagreement& found);

}  // namespace differential
