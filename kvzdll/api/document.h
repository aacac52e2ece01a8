#pragma once
// The current document: a tree of groups (XML elements) with attributes and text, and a
// selection of one group per depth. Every failure throws Failure with the message to report.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "tree.h"

namespace kvzdll {

class Document {
public:
    // Starts a new document with the root group root, selected.
    void Create(const char* root);
    // Loads fileName, whose root group must be root (any when it is null), and selects the root.
    // After a failure there is no document.
    void Read(const char* fileName, const char* root);
    void Write(const char* fileName) const;
    // Drops the document and the selection; there is then no document.
    void Reset();

    // Selects the first group called name among the children of the group selected at
    // level - 1 (at level 0: the root, if it is called name), forgetting deeper selections.
    void SelectFirst(const char* name, int32_t level);
    // The same with the last group called name.
    void SelectLast(const char* name, int32_t level);
    // Moves the selection at level to the next group called name after it, forgetting deeper
    // selections.
    void SelectNext(const char* name, int32_t level);
    // Each of them, failing once there is a document and level is not negative, leaves nothing
    // selected at level or deeper, and the calls below fail until a selection succeeds: none of
    // them acts on a group other than the one the caller last asked for.

    // The calls below act on the group selected last (the root of a new or loaded document).
    // Adds a group called name holding the text value as the last child; the selection stays.
    void AddGroup(const char* name, const char* value);
    // Adds the attribute name with value; refused when there is one of that name.
    void AddAttribute(const char* name, const char* value);
    // Adds a comment holding text as the last child.
    void AddComment(const char* text);
    // Replaces the text of the selected group, which must be called name.
    void PutText(const char* name, const char* value);
    // Sets an attribute that AddAttribute created.
    void PutAttribute(const char* name, const char* value);
    // Takes out the selected group, which must be called name and not be the root, with all it
    // holds; nothing is selected at its level then, as after a failed selection.
    void RemoveGroup(const char* name);
    void RemoveAttribute(const char* name);
    // Takes out the first comment child whose text is text.
    void RemoveComment(const char* text);
    // Copies the group's text (name is its own name) or the value of its attribute name into
    // buffer, with a NUL when there is room; a value longer than capacity is refused.
    void Get(const char* name, char* buffer, std::size_t capacity) const;
    // Walking without names (document_walk.cpp): selections whatever the name, as SelectFirst
    // and SelectNext select; the name selected at level; the attributes by position.
    void SelectFirstChild(int32_t level);
    void SelectNextChild(int32_t level);
    void GetName(int32_t level, char* buffer, std::size_t capacity) const;
    std::size_t AttributeCount() const;
    void GetAttribute(int32_t index, char* name, char* value, std::size_t capacity) const;

private:
    // The level of a selection, once there is a document to select in and level is not negative.
    std::size_t DepthToSelect(const char* name, int32_t level) const;
    using Finder = NodeId (Document::*)(const char* name, std::size_t depth) const;
    // Selects at level what find answers, or forgets from level on when it throws.
    void Select(const char* name, int32_t level, Finder find);
    NodeId FirstAt(const char* name, std::size_t depth) const;
    NodeId LastAt(const char* name, std::size_t depth) const;
    // The first or last group called name among the children of the group selected at depth - 1.
    NodeId EndAt(const char* name, std::size_t depth, bool last) const;
    NodeId NextAt(const char* name, std::size_t depth) const;
    NodeId FirstChildAt(const char* name, std::size_t depth) const;
    NodeId NextChildAt(const char* name, std::size_t depth) const;
    void SelectAt(std::size_t depth, NodeId found);
    void ForgetFrom(std::size_t depth) noexcept;
    // The group the put and get calls act on.
    NodeId Selected() const;
    // The same, when it is called name.
    NodeId SelectedCalled(const char* name) const;
    // The failure of looking for the attribute name of node.
    Failure NoAttribute(NodeId node, const char* name) const;
    // "group "<name>"", the way every message names one.
    std::string Group(NodeId node) const;

    Tree tree_;
    // kNoNode when there is no document.
    NodeId root_ = kNoNode;
    // The selected group of each level from the root (index 0) down.
    std::vector<NodeId> selection_;
    // The level of the last selection, when it failed: nothing is selected there.
    std::optional<std::size_t> failedLevel_;
};

}  // namespace kvzdll
