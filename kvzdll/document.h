#pragma once
// The current document: a tree of groups (XML elements) with attributes and text, and a
// selection of one group per depth. Every failure throws Failure with the message to report.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <pugixml.hpp>

namespace kvz {

class Document {
public:
    // Starts a new document with the root group root, selected.
    void create(const char* root);
    // Loads file_name, whose root group must be root, and selects the root. After a failure
    // there is no document.
    void read(const char* file_name, const char* root);
    void write(const char* file_name) const;
    // Drops the document and the selection; there is then no document.
    void reset();

    // Selects the first group called name among the children of the group selected at
    // level - 1 (at level 0: the root, if it is called name), forgetting deeper selections.
    void select_first(const char* name, int32_t level);
    // Moves the selection at level to the next group called name after it, forgetting deeper
    // selections.
    void select_next(const char* name, int32_t level);

    // The calls below act on the deepest selected group.
    void add_group(const char* name);
    void add_attribute(const char* name);
    // Replaces the text of the selected group, which must be called name.
    void put_text(const char* name, const char* value);
    // Sets an attribute that add_attribute created.
    void put_attribute(const char* name, const char* value);
    // Copies the group's text (name is its own name) or the value of its attribute name into
    // buffer, with a NUL when there is room; a value longer than capacity is refused.
    void get(const char* name, char* buffer, std::size_t capacity) const;

private:
    pugi::xml_node selected() const;
    // The level as an index into selection_, refused when negative.
    static std::size_t depth_of(int32_t level);

    pugi::xml_document tree_;
    // Index 0 is the root; empty when there is no document.
    std::vector<pugi::xml_node> selection_;
};

}  // namespace kvz
