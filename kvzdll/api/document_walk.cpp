// Walking a document without knowing its names: selections whatever the name, the name of a
// selected group, its attributes by position. Each fails by the rules of its named siblings.

#include <cstring>
#include <string>
#include <string_view>

#include "document.h"
#include "failure.h"

namespace kvzdll {
namespace {

std::string LevelText(std::size_t depth) { return "level " + std::to_string(depth); }

// Refuses text, which what names, when it is longer than capacity bytes, as Get does.
void CheckFits(std::string_view text, std::size_t capacity, const std::string& what) {
    if (text.size() > capacity) {
        throw Failure(what + " is " + std::to_string(text.size()) + " bytes; at most " +
                      std::to_string(capacity) + " fit");
    }
}

// Copies text, which fits, into buffer with a NUL when there is room.
void CopyOut(std::string_view text, char* buffer, std::size_t capacity) {
    if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
    if (text.size() < capacity) buffer[text.size()] = '\0';
}

// The name the selections are given: the finders below take any name, and the messages name
// the group they found or the level they looked at.
constexpr const char* kAnyName = "";

}  // namespace

void Document::SelectFirstChild(int32_t level) {
    if (root_ == kNoNode) throw Failure("no document to select a group in");
    Select(kAnyName, level, &Document::FirstChildAt);
}

void Document::SelectNextChild(int32_t level) {
    if (root_ == kNoNode) throw Failure("no document to select a group in");
    Select(kAnyName, level, &Document::NextChildAt);
}

NodeId Document::FirstChildAt(const char* /*name*/, std::size_t depth) const {
    if (depth == 0) return root_;
    if (depth > selection_.size()) {
        throw Failure("no group is selected at " + LevelText(depth - 1) + " to search at " +
                      LevelText(depth));
    }
    const NodeId parent = selection_[depth - 1];
    const NodeId found = tree_.FirstElement(parent);
    if (found == kNoNode) throw Failure(Group(parent) + " holds no group");
    return found;
}

NodeId Document::NextChildAt(const char* /*name*/, std::size_t depth) const {
    if (depth >= selection_.size()) throw Failure("no group is selected at " + LevelText(depth));
    const NodeId current = selection_[depth];
    const NodeId found = tree_.NextElement(current);
    if (found == kNoNode) throw Failure("no group follows " + Group(current) + " at " + LevelText(depth));
    return found;
}

void Document::GetName(int32_t level, char* buffer, std::size_t capacity) const {
    if (root_ == kNoNode) throw Failure("no document is open");
    if (level < 0) throw Failure("level " + std::to_string(level) + " is negative");
    const auto depth = static_cast<std::size_t>(level);
    if (depth >= selection_.size()) throw Failure("no group is selected at " + LevelText(depth));
    const std::string_view name = tree_.Name(selection_[depth]);
    CheckFits(name, capacity, "name of the group at " + LevelText(depth));
    CopyOut(name, buffer, capacity);
}

std::size_t Document::AttributeCount() const { return tree_.Attributes(Selected()).size(); }

void Document::GetAttribute(int32_t index, char* name, char* value, std::size_t capacity) const {
    const NodeId node = Selected();
    if (index < 0) throw Failure("attribute position " + std::to_string(index) + " is negative");
    const auto attributes = tree_.Attributes(node);
    const auto position = static_cast<std::size_t>(index);
    if (position >= attributes.size()) {
        throw Failure(Group(node) + " has no attribute at position " + std::to_string(position));
    }
    const Attribute& attribute = attributes[position];
    CheckFits(attribute.Name(), capacity,
              "name of attribute " + std::to_string(position) + " of " + Group(node));
    CheckFits(attribute.Value(), capacity,
              "value of attribute " + Quoted(attribute.Name()) + " of " + Group(node));
    CopyOut(attribute.Name(), name, capacity);
    CopyOut(attribute.Value(), value, capacity);
}

}  // namespace kvzdll
