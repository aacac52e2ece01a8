#pragma once
// The document tree: elements with their attributes, and the text, comments and processing
// instructions between them, each where it stands. The reader builds it in document order in
// one pass; the cursor reads and changes it; the writer walks it.

#include <cstdint>
#include <string_view>

#include "file_contents.h"

namespace kvzdll {

class Tree {
public:
    // Building, in document order. Every view handed over must stay valid as long as the tree:
    // it points into a block given to Keep, into text that Copy returned, or at static text.

    // The tree owns block from now on, so that names and values may stay in the file's bytes.
    void Keep(Block block);
    // A copy of text that lives as long as the tree.
    std::string_view Copy(std::string_view text);

    // Starts an element as the next child of the element that is open (at the top, the root).
    void OpenElement(std::string_view name);
    // An attribute of the element opened last, before anything inside it.
    void AddAttribute(std::string_view name, std::string_view value);
    // Character data of the open element, one piece of its text value; layout is true for a
    // piece made only of whitespace written as such (no reference, no CDATA), which is
    // indentation and no value once the element holds an element.
    void AddText(std::string_view text, bool layout);
    // A comment or processing instruction, inside the open element or, at the top, around the
    // root.
    void AddComment(std::string_view text);
    void AddInstruction(std::string_view target, std::string_view data);
    // Ends the open element.
    void CloseElement();
};

}  // namespace kvzdll
