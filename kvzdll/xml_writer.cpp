#include "kvzdll/xml_writer.h"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>

namespace kvz {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::size_t kIndent = 2;

// Which bytes end a run of plain characters: kInText in text, kInAttribute in attribute
// values. The NUL that ends every string ends a run in both.
constexpr unsigned char kInText = 1;
constexpr unsigned char kInAttribute = 2;
constexpr auto kSpecial = [] {
    std::array<unsigned char, 256> table{};
    table['\0'] = table['&'] = table['<'] = table['>'] = table['\r'] = kInText | kInAttribute;
    table['"'] = table['\t'] = table['\n'] = kInAttribute;
    return table;
}();

std::string_view reference_for(char c) {
    switch (c) {
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '"': return "&quot;";
    case '\t': return "&#9;";
    case '\n': return "&#10;";
    case '\r': return "&#13;";
    default: return "&#32;";
    }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_text(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

class Output {
public:
    explicit Output(int fd) : fd_(fd), data_(std::make_unique_for_overwrite<char[]>(kCapacity)) {}

    void put(std::string_view text) {
        if (text.size() > kCapacity - used_) {
            flush();
            if (text.size() >= kCapacity) {
                write_all(text.data(), text.size());
                return;
            }
        }
        std::memcpy(data_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }

    void put(char c) {
        if (used_ == kCapacity) flush();
        data_[used_++] = c;
    }

    void flush() {
        write_all(data_.get(), used_);
        used_ = 0;
    }

private:
    static constexpr std::size_t kCapacity = 64 * 1024;

    void write_all(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = ::write(fd_, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw std::system_error(errno, std::generic_category());
            data += written;
            size -= static_cast<std::size_t>(written);
        }
    }

    int fd_;
    std::unique_ptr<char[]> data_;
    std::size_t used_ = 0;
};

class Writer {
public:
    explicit Writer(int fd) : out_(fd) {}

    // Walks the tree without recursion, so that a deep document read from a file cannot
    // exhaust the stack.
    void document(pugi::xml_node root) {
        out_.put(kDeclaration);
        pugi::xml_node element = root;
        pugi::xml_node parent;  // the element whose children are being written
        std::size_t depth = 0;
        for (;;) {
            if (!inline_) new_line(depth);
            pugi::xml_node next = open(element, depth);
            if (next) {
                parent = element;
                ++depth;
            } else if (element != root) {
                next = element.next_sibling();
            }
            // Texts between elements, then the end tags of the elements that end here.
            for (;;) {
                while (next && is_text(next)) {
                    text(next.value());
                    next = next.next_sibling();
                }
                if (next) break;
                if (depth == 0) {
                    out_.put('\n');
                    out_.flush();
                    return;
                }
                --depth;
                close(parent, depth);
                next = parent == root ? pugi::xml_node() : parent.next_sibling();
                parent = parent.parent();
            }
            element = next;
        }
    }

private:
    // Writes the start tag of element; answers its first child, or nothing when it is empty
    // (and then written as <name/>).
    pugi::xml_node open(pugi::xml_node element, std::size_t depth) {
        out_.put('<');
        out_.put(element.name());
        for (const pugi::xml_attribute attribute : element.attributes()) {
            out_.put(' ');
            out_.put(attribute.name());
            out_.put("=\"");
            escape(attribute.value(), kInAttribute);
            out_.put('"');
        }
        bool has_content = false;
        for (const pugi::xml_node child : element.children()) {
            if (!is_text(child)) {
                has_content = true;
            } else if (*child.value() != '\0') {
                has_content = true;
                // Text beside the children: any indentation would join the text.
                if (!inline_) inline_depth_ = depth, inline_ = true;
                break;
            }
        }
        if (!has_content) {
            out_.put("/>");
            return {};
        }
        out_.put('>');
        return element.first_child();
    }

    void close(pugi::xml_node element, std::size_t depth) {
        if (!inline_) new_line(depth);
        if (inline_ && inline_depth_ == depth) inline_ = false;
        out_.put("</");
        out_.put(element.name());
        out_.put('>');
    }

    void new_line(std::size_t depth) {
        static constexpr std::string_view kSpaces = "                                ";
        out_.put('\n');
        for (std::size_t left = depth * kIndent; left > 0;) {
            const std::size_t now = left < kSpaces.size() ? left : kSpaces.size();
            out_.put(kSpaces.substr(0, now));
            left -= now;
        }
    }

    void text(const char* value) {
        if (*value == '\0') return;
        const char* rest = value;
        while (is_space(*rest)) ++rest;
        if (*rest == '\0') {
            // The parser drops whitespace-only text unless something in it is not whitespace.
            out_.put(reference_for(*value));
            ++value;
        }
        escape(value, kInText);
    }

    void escape(const char* value, unsigned char context) {
        for (;;) {
            const char* run = value;
            while (!(kSpecial[static_cast<unsigned char>(*value)] & context)) ++value;
            out_.put(std::string_view(run, static_cast<std::size_t>(value - run)));
            if (*value == '\0') return;
            out_.put(reference_for(*value));
            ++value;
        }
    }

    Output out_;
    bool inline_ = false;
    std::size_t inline_depth_ = 0;  // the depth of the element whose content is inline
};

}  // namespace

void write_xml(pugi::xml_node root, int fd) { Writer(fd).document(root); }

}  // namespace kvz
