#pragma once
// One document read by KVZ_readFile and by libxml2 side by side, and the first difference between
// what the two give: accepting or refusing, and every value that the cursor reaches.
//
// libxml2 reads as a conformant XML 1.0 processor that does not validate: names by the fifth
// edition, entities substituted, attribute defaults supplied, nothing fetched or opened beyond
// the file (an entity loader that refuses everything). Every element of its tree is reached
// through the cursor by the names of its ancestors, and its attributes and its text value are
// compared as the library's header defines them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace differential {

// What libxml2 made of a document.
struct Libxml2Answer {
    bool accepted = false;
    // The codes of everything it reported (xmlParserErrors), errors and warnings alike.
    std::vector<int> codes;
    // The name of the first start tag it saw, accepted or not; empty when it saw none.
    std::string root;

    bool Reported(int code) const;
};

// The first difference found.
struct Disagreement {
    std::string_view input;
    Libxml2Answer libxml2;
    bool kvzAccepted = false;
    std::string kvzError;  // the library's reason when it refused
    // Where the values differ: the path of the element as names with their position among
    // siblings of that name ("a/b[2]"), and the attribute ("" for the text, "#children" for the
    // number of children of one name). Empty when one side accepted and the other refused.
    std::string element;
    std::string attribute;
    // The two values, nothing where a side has none (a failed call, a missing group).
    std::optional<std::string> kvzValue;
    std::optional<std::string> libxml2Value;

    // All of it in a few lines, for the log of the run that found it.
    std::string Describe() const;
};

// What libxml2 makes of input.
Libxml2Answer ReadWithLibxml2(std::string_view input);

// Writes input to path, reads it both ways and answers the first difference, or nothing when
// the two agree on everything.
std::optional<Disagreement> Compare(std::string_view input, const std::string& path);

}  // namespace differential
