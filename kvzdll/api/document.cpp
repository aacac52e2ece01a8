/*
 * Keeps one XML tree and a path of selected nodes through it: the entry at index d of selection_
 * is the node selected at depth d, and edits and reads act on the last entry. Creating or reading
 * a document leaves its root as the one selection; selecting runs a finder over the tree and then
 * shortens or extends the path. root_ says whether a document is current, and failedLevel_, set by
 * a failed selection or a removal, blocks edits and reads of values until a selection succeeds.
 * Errors leave as a thrown Failure.
 */
#include "document.h"

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "atomic_file.h"
#include "failure.h"
#include "writable_text.h"
#include "xml_characters.h"
#include "xml_reader.h"
#include "xml_writer.h"

namespace kvzdll {
namespace {

std::string LevelText(std::size_t depth) { return "level " + std::to_string(depth); }

// Callers run this before they touch the tree, so a refused value leaves the document unchanged.
// The text in what completes the message after "cannot set ".
void CheckValue(const char* value, const std::string& what) {
    if (const std::optional<std::string> fault = XmlTextFault(value)) {
        throw Failure("cannot set " + what + ": " + *fault);
    }
}

}  // namespace

void Document::Create(const char* root) {
    if (!IsXmlName(root)) {
        throw Failure("cannot start a document with the root " + Quoted(root) + ": not an XML name");
    }
    // Made aside and moved in, so that running out of memory leaves the document as it was.
    Tree tree;
    const NodeId added = tree.AddElement(kDocumentNode, root);
    std::vector<NodeId> selection{added};
    // From here on nothing may throw: a failure between these moves would pair the new tree with
    // node ids of the old one.
    static_assert(std::is_nothrow_move_assignable_v<Tree>);
    tree_ = std::move(tree);
    selection_ = std::move(selection);
    failedLevel_.reset();
    root_ = added;
}

// The old document is dropped before the file is opened, and the reader fills tree_ in place, so a
// failure halfway has to clear the partial tree too.
void Document::Read(const char* fileName, const char* root) {
    Reset();
    try {
        ReadDocument(tree_, fileName, root);
        selection_.push_back(tree_.Root());
    } catch (...) {
        Reset();
        throw;
    }
    // Last, once nothing can fail: a document is current only when it is whole.
    root_ = tree_.Root();
}

void Document::Write(const char* fileName) const {
    if (root_ == kNoNode) throw Failure("no document to write to " + Quoted(fileName));
    ReplaceFile(fileName, [this](int fd) { WriteXml(tree_, fd); });
}

void Document::Reset() {
    root_ = kNoNode;
    selection_.clear();
    failedLevel_.reset();
    tree_.Clear();
}

// Select calls this outside its try block, so a missing document or a negative level throws
// without disturbing the selection. The sign is tested before the cast, which would turn -1 into a
// huge depth.
std::size_t Document::DepthToSelect(const char* name, int32_t level) const {
    if (root_ == kNoNode) throw Failure("no document to select group " + Quoted(name) + " in");
    if (level < 0) throw Failure("level " + std::to_string(level) + " is negative");
    return static_cast<std::size_t>(level);
}

void Document::SelectFirst(const char* name, int32_t level) { Select(name, level, &Document::FirstAt); }

void Document::SelectLast(const char* name, int32_t level) { Select(name, level, &Document::LastAt); }

void Document::SelectNext(const char* name, int32_t level) { Select(name, level, &Document::NextAt); }

// The finder runs to its end before SelectAt changes anything. If it throws, the levels above
// depth survive: with depths 0 to 2 selected, a failed search at depth 1 keeps depth 0 alone and
// sets failedLevel_ to 1.
void Document::Select(const char* name, int32_t level, Finder find) {
    const std::size_t depth = DepthToSelect(name, level);
    try {
        SelectAt(depth, (this->*find)(name, depth));
    } catch (...) {
        ForgetFrom(depth);
        throw;
    }
}

std::string Document::Group(NodeId node) const { return "group " + Quoted(tree_.Name(node)); }

NodeId Document::FirstAt(const char* name, std::size_t depth) const { return EndAt(name, depth, false); }

NodeId Document::LastAt(const char* name, std::size_t depth) const { return EndAt(name, depth, true); }

// A search may go at most one level below the deepest selection, since it needs a parent at depth
// - 1. With two entries selected, depth 2 searches the second one's children, while depth 3
// throws, naming level 2.
NodeId Document::EndAt(const char* name, std::size_t depth, bool last) const {
    if (depth == 0) {
        if (tree_.Name(root_) != name) {
            throw Failure("the root is " + Group(root_) + ", not " + Quoted(name));
        }
        // This answer does not consult selection_, so level 0 can be selected again even after a
        // failure there has emptied the path.
        return root_;
    }
    if (depth > selection_.size()) {
        throw Failure("no group is selected at " + LevelText(depth - 1) + " to search for " + Quoted(name) +
                      " at " + LevelText(depth));
    }
    const NodeId parent = selection_[depth - 1];
    const NodeId found = last ? tree_.LastElement(parent, name) : tree_.FirstElement(parent, name);
    if (found == kNoNode) throw Failure(Group(parent) + " has no group " + Quoted(name));
    return found;
}

NodeId Document::NextAt(const char* name, std::size_t depth) const {
    // Stricter than the test in EndAt: the search starts from the node at depth itself, so that
    // entry must exist, not just its parent.
    if (depth >= selection_.size()) throw Failure("no group is selected at " + LevelText(depth));
    const NodeId current = selection_[depth];
    const NodeId found = tree_.NextElement(current, name);
    if (found == kNoNode) {
        throw Failure("no group " + Quoted(name) + " follows " + Group(current) + " at " + LevelText(depth));
    }
    return found;
}

void Document::SelectAt(std::size_t depth, NodeId found) {
    // The room first: the selection changes only once it cannot fail.
    selection_.reserve(depth + 1);
    // The finders have made sure that depth is at most the current size, so this only cuts. With
    // four entries and depth 1, one stays and the push makes two.
    selection_.resize(depth);
    selection_.push_back(found);
    failedLevel_.reset();
}

// Shrinking allocates nothing, which lets this run inside a catch block. The level is recorded
// even when there is nothing to cut: with only the root selected, a failure at level 5 keeps the
// root entry, yet Selected refuses until a selection succeeds.
void Document::ForgetFrom(std::size_t depth) noexcept {
    if (depth < selection_.size()) selection_.resize(depth);
    failedLevel_ = depth;
}

NodeId Document::Selected() const {
    if (root_ == kNoNode) throw Failure("no document is open");
    if (failedLevel_) throw Failure("no group is selected at " + LevelText(*failedLevel_));
    // There is an entry here: with a document open, the path is empty only after a failure at
    // level 0, and then failedLevel_ is set.
    return selection_.back();
}

NodeId Document::SelectedCalled(const char* name) const {
    const NodeId node = Selected();
    if (tree_.Name(node) != name) {
        throw Failure("the selected group is " + Quoted(tree_.Name(node)) + ", not " + Quoted(name));
    }
    return node;
}

Failure Document::NoAttribute(NodeId node, const char* name) const {
    return Failure(Group(node) + " has no attribute " + Quoted(name));
}

void Document::AddGroup(const char* name, const char* value) {
    const NodeId parent = Selected();
    if (!IsXmlName(name)) {
        throw Failure("cannot add the group " + Quoted(name) + " to " + Group(parent) + ": not an XML name");
    }
    CheckValue(value, "the text of the new group " + Quoted(name));
    // The selection stays on the parent, so repeated calls add siblings rather than nesting.
    const NodeId added = tree_.AddElement(parent, name);
    try {
        tree_.SetText(added, value);
    } catch (...) {
        // Out of memory for the text: the group goes too, so that a failure changes nothing.
        tree_.Remove(added);
        throw;
    }
}

void Document::AddAttribute(const char* name, const char* value) {
    const NodeId node = Selected();
    if (!IsXmlName(name)) {
        throw Failure("cannot add the attribute " + Quoted(name) + " to " + Group(node) +
                      ": not an XML name");
    }
    // SetAttribute also overwrites, as PutAttribute relies on, so without this test an existing
    // value would be lost.
    if (tree_.FindAttribute(node, name) != nullptr) {
        throw Failure(Group(node) + " already has an attribute " + Quoted(name));
    }
    CheckValue(value, "the new attribute " + Quoted(name) + " of " + Group(node));
    tree_.SetAttribute(node, name, value);
}

void Document::AddComment(const char* text) {
    const NodeId node = Selected();
    if (const std::optional<std::string> fault = XmlCommentFault(text)) {
        throw Failure("cannot add a comment to " + Group(node) + ": " + *fault);
    }
    // A comment holds no references, and every reader takes a CR in it for a line end: it would
    // not come back as it was given.
    if (const char* cr = std::strchr(text, '\r'); cr != nullptr) {
        // Positions count from 1: in "ab", CR, "c" the offset is 2 and the message says byte 3.
        throw Failure("cannot add a comment to " + Group(node) + ": the CR at byte " +
                      std::to_string(cr - text + 1) + " would be read back as a line feed");
    }
    tree_.AppendComment(node, text);
}

void Document::PutText(const char* name, const char* value) {
    const NodeId node = SelectedCalled(name);
    CheckValue(value, "the text of " + Group(node));
    tree_.SetText(node, value);
}

void Document::PutAttribute(const char* name, const char* value) {
    const NodeId node = Selected();
    // SetAttribute would create a missing attribute, so its absence has to be caught first.
    if (tree_.FindAttribute(node, name) == nullptr) throw NoAttribute(node, name);
    CheckValue(value, "attribute " + Quoted(name) + " of " + Group(node));
    tree_.SetAttribute(node, name, value);
}

void Document::RemoveGroup(const char* name) {
    const NodeId node = SelectedCalled(name);
    if (node == root_) throw Failure("the root " + Group(node) + " cannot be removed");
    // The selected group is the deepest selection, and every other one holds it: none is left
    // pointing at a removed node, whose id the tree may give to the next one it adds.
    const std::size_t depth = selection_.size() - 1;
    tree_.Remove(node);
    // Leaves the state of a failed selection: removing a group at depth 2 keeps two entries and
    // sets failedLevel_ to 2, so the parent must be selected again before it can be edited.
    ForgetFrom(depth);
}

void Document::RemoveAttribute(const char* name) {
    const NodeId node = Selected();
    if (!tree_.RemoveAttribute(node, name)) throw NoAttribute(node, name);
}

void Document::RemoveComment(const char* text) {
    const NodeId node = Selected();
    const NodeId comment = tree_.FindComment(node, text);
    if (comment == kNoNode) throw Failure(Group(node) + " has no comment " + Quoted(text));
    // The path holds groups, not comments, so it needs no repair here.
    tree_.Remove(comment);
}

// The group's own name wins over an attribute of the same name. With a capacity of 256, 255 bytes
// get a NUL after them, 256 fill the buffer without one, and 257 throw before anything is written.
void Document::Get(const char* name, char* buffer, std::size_t capacity) const {
    const NodeId node = Selected();
    if (tree_.Name(node) == name) {
        // The text may come in several pieces; measure before copying any.
        std::size_t length = 0;
        tree_.ForEachText(node, [&length](std::string_view piece) { length += piece.size(); });
        if (length > capacity) {
            throw Failure("text of " + Group(node) + " is " + std::to_string(length) + " bytes; at most " +
                          std::to_string(capacity) + " fit");
        }
        char* end = buffer;
        tree_.ForEachText(node, [&end](std::string_view piece) {
            // An empty view may hold a null pointer, which memcpy does not allow even for zero
            // bytes.
            if (piece.empty()) return;
            std::memcpy(end, piece.data(), piece.size());
            end += piece.size();
        });
        if (length < capacity) *end = '\0';
        return;
    }
    const Attribute* attribute = tree_.FindAttribute(node, name);
    if (attribute == nullptr) throw NoAttribute(node, name);
    const std::string_view value = attribute->Value();
    if (value.size() > capacity) {
        throw Failure("value of attribute " + Quoted(name) + " of " + Group(node) + " is " +
                      std::to_string(value.size()) + " bytes; at most " + std::to_string(capacity) + " fit");
    }
    if (!value.empty()) std::memcpy(buffer, value.data(), value.size());
    if (value.size() < capacity) buffer[value.size()] = '\0';
}

}  // namespace kvzdll
