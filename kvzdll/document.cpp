#include "document.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "atomic_file.h"
#include "failure.h"
#include "xml_names.h"
#include "xml_reader.h"
#include "xml_writer.h"

namespace kvz {
namespace {

std::string group(pugi::xml_node node) { return "group " + quoted(node.name()); }

std::string level_text(std::size_t depth) { return "level " + std::to_string(depth); }

bool is_text(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

void check_value(const char* value, const std::string& what) {
    if (const std::optional<std::string> fault = xml_text_fault(value)) {
        throw Failure("cannot set " + what + ": " + *fault);
    }
}

// pugixml reports running out of memory with an empty handle or false.
template <typename Handle>
Handle allocated(Handle handle) {
    if (!handle) throw std::bad_alloc();
    return handle;
}

}  // namespace

void Document::create(const char* root) {
    if (!is_xml_name(root)) {
        throw Failure("cannot start a document with the root " + quoted(root) + ": not an XML name");
    }
    reset();
    const pugi::xml_node node = allocated(tree_.append_child(root));
    selection_.push_back(node);
    root_ = node;
}

void Document::read(const char* file_name, const char* root) {
    reset();
    read_document(tree_, file_name, root);
    selection_.push_back(tree_.document_element());
    root_ = selection_.front();
}

void Document::write(const char* file_name) const {
    if (!root_) throw Failure("no document to write to " + quoted(file_name));
    const pugi::xml_node root = root_;
    replace_file(file_name, [root](int fd) { write_xml(root, fd); });
}

void Document::reset() {
    root_ = pugi::xml_node();
    selection_.clear();
    failed_level_.reset();
    tree_.reset();
}

std::size_t Document::depth_to_select(const char* name, int32_t level) const {
    if (!root_) throw Failure("no document to select group " + quoted(name) + " in");
    if (level < 0) throw Failure("level " + std::to_string(level) + " is negative");
    return static_cast<std::size_t>(level);
}

void Document::select_first(const char* name, int32_t level) {
    const std::size_t depth = depth_to_select(name, level);
    try {
        select_at(depth, first_at(name, depth));
    } catch (...) {
        forget_from(depth);
        throw;
    }
}

void Document::select_next(const char* name, int32_t level) {
    const std::size_t depth = depth_to_select(name, level);
    try {
        select_at(depth, next_at(name, depth));
    } catch (...) {
        forget_from(depth);
        throw;
    }
}

pugi::xml_node Document::first_at(const char* name, std::size_t depth) const {
    if (depth == 0) {
        if (std::strcmp(root_.name(), name) != 0) {
            throw Failure("the root is " + group(root_) + ", not " + quoted(name));
        }
        return root_;
    }
    if (depth > selection_.size()) {
        throw Failure("no group is selected at " + level_text(depth - 1) + " to search for " + quoted(name) +
                      " at " + level_text(depth));
    }
    const pugi::xml_node parent = selection_[depth - 1];
    // The tree holds only elements and texts, and texts have no name.
    const pugi::xml_node found = parent.child(name);
    if (!found) throw Failure(group(parent) + " has no group " + quoted(name));
    return found;
}

pugi::xml_node Document::next_at(const char* name, std::size_t depth) const {
    if (depth >= selection_.size()) throw Failure("no group is selected at " + level_text(depth));
    const pugi::xml_node current = selection_[depth];
    const pugi::xml_node found = current.next_sibling(name);
    if (!found) {
        throw Failure("no group " + quoted(name) + " follows " + group(current) + " at " + level_text(depth));
    }
    return found;
}

void Document::select_at(std::size_t depth, pugi::xml_node found) {
    selection_.resize(depth);
    selection_.push_back(found);
    failed_level_.reset();
}

void Document::forget_from(std::size_t depth) noexcept {
    if (depth < selection_.size()) selection_.resize(depth);
    failed_level_ = depth;
}

pugi::xml_node Document::selected() const {
    if (!root_) throw Failure("no document is open");
    if (failed_level_) throw Failure("no group is selected at " + level_text(*failed_level_));
    return selection_.back();
}

void Document::add_group(const char* name) {
    pugi::xml_node parent = selected();
    if (!is_xml_name(name)) {
        throw Failure("cannot add the group " + quoted(name) + " to " + group(parent) + ": not an XML name");
    }
    allocated(parent.append_child(name));
}

void Document::add_attribute(const char* name) {
    pugi::xml_node node = selected();
    if (!is_xml_name(name)) {
        throw Failure("cannot add the attribute " + quoted(name) + " to " + group(node) +
                      ": not an XML name");
    }
    if (node.attribute(name)) {
        throw Failure(group(node) + " already has an attribute " + quoted(name));
    }
    allocated(node.append_attribute(name));
}

void Document::put_text(const char* name, const char* value) {
    pugi::xml_node node = selected();
    if (std::strcmp(node.name(), name) != 0) {
        throw Failure("the selected group is " + quoted(node.name()) + ", not " + quoted(name));
    }
    check_value(value, "the text of " + group(node));
    for (pugi::xml_node child = node.first_child(); child;) {
        const pugi::xml_node next = child.next_sibling();
        if (is_text(child)) node.remove_child(child);
        child = next;
    }
    if (*value != '\0') {
        if (!allocated(node.prepend_child(pugi::node_pcdata)).set_value(value)) {
            throw std::bad_alloc();
        }
    }
}

void Document::put_attribute(const char* name, const char* value) {
    pugi::xml_node node = selected();
    pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) throw Failure(group(node) + " has no attribute " + quoted(name));
    check_value(value, "attribute " + quoted(name) + " of " + group(node));
    if (!attribute.set_value(value)) throw std::bad_alloc();
}

void Document::get(const char* name, char* buffer, std::size_t capacity) const {
    const pugi::xml_node node = selected();
    if (std::strcmp(node.name(), name) == 0) {
        // The text may come in several pieces (text and CDATA); measure before copying any.
        std::size_t length = 0;
        for (const pugi::xml_node child : node.children()) {
            if (is_text(child)) length += std::strlen(child.value());
        }
        if (length > capacity) {
            throw Failure("text of " + group(node) + " is " + std::to_string(length) + " bytes; at most " +
                          std::to_string(capacity) + " fit");
        }
        char* end = buffer;
        for (const pugi::xml_node child : node.children()) {
            if (!is_text(child)) continue;
            const std::size_t piece = std::strlen(child.value());
            std::memcpy(end, child.value(), piece);
            end += piece;
        }
        if (length < capacity) *end = '\0';
        return;
    }
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute) throw Failure(group(node) + " has no attribute " + quoted(name));
    const std::size_t length = std::strlen(attribute.value());
    if (length > capacity) {
        throw Failure("value of attribute " + quoted(name) + " of " + group(node) + " is " +
                      std::to_string(length) + " bytes; at most " + std::to_string(capacity) + " fit");
    }
    std::memcpy(buffer, attribute.value(), length < capacity ? length + 1 : length);
}

}  // namespace kvz
