#include "document.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "atomic_file.h"
#include "element_text.h"
#include "failure.h"
#include "xml_names.h"
#include "xml_reader.h"
#include "xml_writer.h"

namespace kvzdll {
namespace {

std::string Group(pugi::xml_node node) { return "group " + Quoted(node.name()); }

std::string LevelText(std::size_t depth) { return "level " + std::to_string(depth); }

// Throws before the caller stores anything; what fills the middle of the message, as in "cannot
// set the text of group ...".
void CheckValue(const char* value, const std::string& what) {
    if (const std::optional<std::string> fault = XmlTextFault(value)) {
        throw Failure("cannot set " + what + ": " + *fault);
    }
}

// pugixml reports running out of memory with an empty handle or false.
template <typename Handle>
Handle Allocated(Handle handle) {
    if (!handle) throw std::bad_alloc();
    return handle;
}

}  // namespace

void Document::Create(const char* root) {
    if (!IsXmlName(root)) {
        throw Failure("cannot start a document with the root " + Quoted(root) + ": not an XML name");
    }
    Reset();
    const pugi::xml_node node = Allocated(tree_.append_child(root));
    selection_.push_back(node);
    root_ = node;
}

void Document::Read(const char* fileName, const char* root) {
    Reset();
    ReadDocument(tree_, fileName, root);
    selection_.push_back(tree_.document_element());
    root_ = selection_.front();
}

void Document::Write(const char* fileName) const {
    if (!root_) throw Failure("no document to write to " + Quoted(fileName));
    const pugi::xml_node root = root_;
    ReplaceFile(fileName, [root](int fd) { WriteXml(root, fd); });
}

void Document::Reset() {
    root_ = pugi::xml_node();
    selection_.clear();
    failedLevel_.reset();
    tree_.reset();
}

std::size_t Document::DepthToSelect(const char* name, int32_t level) const {
    if (!root_) throw Failure("no document to select group " + Quoted(name) + " in");
    if (level < 0) throw Failure("level " + std::to_string(level) + " is negative");
    return static_cast<std::size_t>(level);
}

void Document::SelectFirst(const char* name, int32_t level) {
    const std::size_t depth = DepthToSelect(name, level);
    try {
        SelectAt(depth, FirstAt(name, depth));
    } catch (...) {
        ForgetFrom(depth);
        throw;
    }
}

void Document::SelectNext(const char* name, int32_t level) {
    const std::size_t depth = DepthToSelect(name, level);
    try {
        SelectAt(depth, NextAt(name, depth));
    } catch (...) {
        ForgetFrom(depth);
        throw;
    }
}

pugi::xml_node Document::FirstAt(const char* name, std::size_t depth) const {
    if (depth == 0) {
        if (std::strcmp(root_.name(), name) != 0) {
            throw Failure("the root is " + Group(root_) + ", not " + Quoted(name));
        }
        return root_;
    }
    if (depth > selection_.size()) {
        throw Failure("no group is selected at " + LevelText(depth - 1) + " to search for " + Quoted(name) +
                      " at " + LevelText(depth));
    }
    const pugi::xml_node parent = selection_[depth - 1];
    // The tree holds only elements and texts, and texts have no name.
    const pugi::xml_node found = parent.child(name);
    if (!found) throw Failure(Group(parent) + " has no group " + Quoted(name));
    return found;
}

pugi::xml_node Document::NextAt(const char* name, std::size_t depth) const {
    if (depth >= selection_.size()) throw Failure("no group is selected at " + LevelText(depth));
    const pugi::xml_node current = selection_[depth];
    const pugi::xml_node found = current.next_sibling(name);
    if (!found) {
        throw Failure("no group " + Quoted(name) + " follows " + Group(current) + " at " + LevelText(depth));
    }
    return found;
}

void Document::SelectAt(std::size_t depth, pugi::xml_node found) {
    selection_.resize(depth);
    selection_.push_back(found);
    failedLevel_.reset();
}

void Document::ForgetFrom(std::size_t depth) noexcept {
    // Without the test, a failure deeper than the path would lengthen it. After a failure at level
    // 5 with two entries, both remain, and a selection at level 2 can still succeed.
    if (depth < selection_.size()) selection_.resize(depth);
    failedLevel_ = depth;
}

pugi::xml_node Document::Selected() const {
    if (!root_) throw Failure("no document is open");
    if (failedLevel_) throw Failure("no group is selected at " + LevelText(*failedLevel_));
    return selection_.back();
}

void Document::AddGroup(const char* name) {
    pugi::xml_node parent = Selected();
    if (!IsXmlName(name)) {
        throw Failure("cannot add the group " + Quoted(name) + " to " + Group(parent) + ": not an XML name");
    }
    Allocated(parent.append_child(name));
}

void Document::AddAttribute(const char* name) {
    pugi::xml_node node = Selected();
    if (!IsXmlName(name)) {
        throw Failure("cannot add the attribute " + Quoted(name) + " to " + Group(node) +
                      ": not an XML name");
    }
    if (node.attribute(name)) {
        throw Failure(Group(node) + " already has an attribute " + Quoted(name));
    }
    Allocated(node.append_attribute(name));
}

void Document::PutText(const char* name, const char* value) {
    pugi::xml_node node = Selected();
    if (std::strcmp(node.name(), name) != 0) {
        throw Failure("the selected group is " + Quoted(node.name()) + ", not " + Quoted(name));
    }
    CheckValue(value, "the text of " + Group(node));
    DropText(node);
    if (*value != '\0') {
        if (!Allocated(node.prepend_child(pugi::node_pcdata)).set_value(value)) {
            throw std::bad_alloc();
        }
    }
}

void Document::PutAttribute(const char* name, const char* value) {
    pugi::xml_node node = Selected();
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) throw Failure(Group(node) + " has no attribute " + Quoted(name));
    CheckValue(value, "attribute " + Quoted(name) + " of " + Group(node));
    if (!attribute.set_value(value)) throw std::bad_alloc();
}

void Document::Get(const char* name, char* buffer, std::size_t capacity) const {
    const pugi::xml_node node = Selected();
    if (std::strcmp(node.name(), name) == 0) {
        // The text may come in several pieces (text and CDATA); measure before copying any.
        std::size_t length = 0;
        ForEachTextPiece(node, [&length](const char* piece) { length += std::strlen(piece); });
        if (length > capacity) {
            throw Failure("text of " + Group(node) + " is " + std::to_string(length) + " bytes; at most " +
                          std::to_string(capacity) + " fit");
        }
        char* end = buffer;
        ForEachTextPiece(node, [&end](const char* piece) {
            const std::size_t size = std::strlen(piece);
            std::memcpy(end, piece, size);
            end += size;
        });
        if (length < capacity) *end = '\0';
        return;
    }
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) throw Failure(Group(node) + " has no attribute " + Quoted(name));
    const std::size_t length = std::strlen(attribute.value());
    if (length > capacity) {
        throw Failure("value of attribute " + Quoted(name) + " of " + Group(node) + " is " +
                      std::to_string(length) + " bytes; at most " + std::to_string(capacity) + " fit");
    }
    std::memcpy(buffer, attribute.value(), length < capacity ? length + 1 : length);
}

}  // namespace kvzdll
