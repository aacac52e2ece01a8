#pragma once
// What the library's reader decides of a document, asked of its own code rather than re-derived:
// the questions that the known divergences turn on (differential_divergences.h). The entries so
// follow the reader wherever its rules go; their negative examples show that it decides rightly.

#include <cstddef>
#include <string_view>
#include <unordered_map>

#include "dtd.h"
#include "tree.h"

namespace differential {

class ReaderDecisions {
public:
    // Decodes input and parses its document type declaration as the reader does. A document
    // that does not decode, or whose declaration the reader refuses, leaves nothing decided:
    // every question below then answers false.
    explicit ReaderDecisions(std::string_view input);

    // Whether the document may refer to entities that it does not declare: it has an external
    // subset or a parameter-entity reference and is not standalone, where XML 1.0's WFC: Entity
    // Declared gives way to a validity constraint (4.1).
    bool MayLackDeclarations() const;
    // Whether the reader rightly leaves a reference to name as written: in content, to an
    // external parsed entity, which it does not read (4.4.3); anywhere, where the document may
    // lack declarations, to one that it has no internal declaration for that binds there.
    bool LeavesAsWritten(std::string_view name, bool inAttribute) const;
    // Whether the reader processed a default for attribute of element (3.3.2).
    bool HasDefault(std::string_view element, std::string_view attribute) const;
    // Whether no entity that the document refers to reaches itself through its replacement text,
    // directly or not (4.1 WFC: No Recursion). False where nothing is decided.
    bool FreeOfRecursion() const;

private:
    // Whether the reader replaces a reference to name by an internal entity's text: its binding
    // declaration (4.2) is processed, internal and parsed, and, for a reference in an attribute
    // value, none of its references in an attribute-list default stands before it (4.1).
    bool ExpandsInternal(std::string_view name, bool inAttribute) const;
    // The entities met on the way, true while their text is being followed.
    using Visits = std::unordered_map<std::string_view, bool>;
    // Whether a reference in text, depth entities deep, leads into a loop.
    bool Loops(std::string_view text, Visits& visits, int depth) const;

    bool decided_ = false;
    bool standalone_ = false;
    std::string_view text_;  // the decoded document, which tree_ keeps
    kvzdll::Tree tree_;
    kvzdll::Dtd dtd_;
};

// How deep the library's tree of input nests its elements, the root at 1; 0 when it refuses input.
std::size_t ElementDepth(std::string_view input);

}  // namespace differential
