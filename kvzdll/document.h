#pragma once
// The current document: a tree of groups (XML elements) with attributes and text, and a
// selection of one group per depth. Every failure throws Failure with the message to report.

#include <cstddef>
#include <cstdint>
#include <optional>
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
    // Either one, failing once there is a document and level is not negative, leaves nothing
    // selected at level or deeper, and the calls below fail until a selection succeeds: none of
    // them acts on a group other than the one the caller last asked for.

    // The calls below act on the group selected last (the root of a new or loaded document).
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
    // The level of a selection, once there is a document to select in and level is not negative.
    std::size_t depth_to_select(const char* name, int32_t level) const;
    pugi::xml_node first_at(const char* name, std::size_t depth) const;
    pugi::xml_node next_at(const char* name, std::size_t depth) const;
    void select_at(std::size_t depth, pugi::xml_node found);
    void forget_from(std::size_t depth) noexcept;
    // The group the put and get calls act on.
    pugi::xml_node selected() const;

    pugi::xml_document tree_;
    // Empty when there is no document.
    pugi::xml_node root_;
    // The selected group of each level from the root (index 0) down.
    std::vector<pugi::xml_node> selection_;
    // The level of the last selection, when it failed: nothing is selected there.
    std::optional<std::size_t> failed_level_;
};

}  // namespace kvz
