#pragma once
// The known divergences: the cases where libxml2 is wrong by XML 1.0, each with the rule that
// decides it, a predicate that recognises a disagreement of that kind, an example with what the
// library must answer for it by that rule, and a negative example: a disagreement of the same
// shape where the library would be wrong, which the predicate must not take. The fuzzer lets a
// disagreement pass only when an entry recognises it; the replay test checks all of it without
// asking libxml2.

#include <optional>
#include <string>
#include <vector>

#include "differential.h"

namespace differential {

// A disagreement as the comparison reports it (differential.h), written out.
struct Reading {
    std::string input;
    bool kvzAccepted = false;
    std::string kvzError;
    bool libxml2Accepted = false;
    std::vector<int> codes;  // what libxml2 reported
    std::string element;
    std::string attribute;
    std::optional<std::string> kvzValue;
    std::optional<std::string> libxml2Value;

    // The disagreement, which refers to this reading's input.
    Disagreement Found() const;
};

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
    const char* rule;  // the rule of XML 1.0 that decides it, and what libxml2 does instead
    bool (*recognises)(const Disagreement&);
    const char* root;  // the example's root
    // The example as the two read it when the entry was written. Its KVZ side is what the library
    // must answer by the rule: whether it reads the document, and then values.
    Reading example;
    std::vector<ExpectedValue> values;
    // A document of the same shape read wrongly by the library, which the entry must not take.
    Reading negative;
};

const std::vector<Divergence>& KnownDivergences();

// The entry that recognises found, or nullptr.
const Divergence* KnownDivergence(const Disagreement& found);

}  // namespace differential
