#include "xml_writer.h"

#include <fcntl.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "system_calls.h"

namespace kvz {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::size_t kIndent = 2;
// Deeper elements are indented as deep as this: indenting every level would make a file grow
// with the square of its depth.
constexpr std::size_t kMaxIndentDepth = 32;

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

bool is_special(char c, unsigned char context) {
    return (kSpecial[static_cast<unsigned char>(c)] & context) != 0;
}

// The first special byte at or after text; four at a time, since this loop is where writing
// spends its time. It never reads past the NUL.
const char* end_of_run(const char* text, unsigned char context) {
    for (;;) {
        if (is_special(text[0], context)) return text;
        if (is_special(text[1], context)) return text + 1;
        if (is_special(text[2], context)) return text + 2;
        if (is_special(text[3], context)) return text + 3;
        text += 4;
    }
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

class Output {
public:
    explicit Output(int fd)
        : fd_(fd), data_(std::make_unique_for_overwrite<char[]>(kCapacity)), next_(data_.get()) {}

    [[gnu::always_inline]] void put(std::string_view text) {
        if (text.size() <= static_cast<std::size_t>(end() - next_)) {
            std::memcpy(next_, text.data(), text.size());
            next_ += text.size();
        } else {
            put_long(text);
        }
    }

    [[gnu::always_inline]] void put(char c) {
        if (next_ == end()) flush();
        *next_++ = c;
    }

    void flush() {
        write_all(data_.get(), static_cast<std::size_t>(next_ - data_.get()));
        next_ = data_.get();
    }

private:
    static constexpr std::size_t kCapacity = std::size_t{64} * 1024;
    static constexpr std::size_t kWriteback = std::size_t{1024} * 1024;

    char* end() const { return data_.get() + kCapacity; }

    void put_long(std::string_view text) {
        flush();
        if (text.size() >= kCapacity) {
            write_all(text.data(), text.size());
        } else {
            put(text);
        }
    }

    // Starts writing what is written so far to the disk, so that the disk works while the rest
    // is serialised and the final fsync has less to wait for. Only a hint: errors show at fsync.
    void start_writeback() {
        if (written_ - synced_ < kWriteback) return;
        system_calls.sync_file_range(fd_, static_cast<off_t>(synced_), static_cast<off_t>(written_ - synced_),
                                     SYNC_FILE_RANGE_WRITE);
        synced_ = written_;
    }

    void write_all(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = system_calls.write(fd_, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw std::system_error(errno, std::generic_category());
            data += written;
            size -= static_cast<std::size_t>(written);
            written_ += static_cast<std::size_t>(written);
        }
        start_writeback();
    }

    int fd_;
    std::unique_ptr<char[]> data_;
    char* next_;
    std::size_t written_ = 0;
    std::size_t synced_ = 0;
};

// pugixml's traverse walks the tree (without recursion, so a deep document cannot exhaust the
// stack) at its own speed; the writer sees each node once, in document order, and closes the
// elements that end before it.
class Writer final : public pugi::xml_tree_walker {
public:
    explicit Writer(int fd) : out_(fd) {}

    void document(pugi::xml_node root) {
        out_.put(kDeclaration);
        new_line(0);
        open(root, 0);
        if (!open_.empty()) root.traverse(*this);
        close_from(0);
        out_.put('\n');
        out_.flush();
    }

    bool for_each(pugi::xml_node& node) override {
        const std::size_t level = static_cast<std::size_t>(depth()) + 1;
        close_from(level);
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_element) {
            if (!inline_) new_line(level);
            open(node, level);
        } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            text(node.value());
        }
        return true;
    }

private:
    struct OpenElement {
        std::string_view name;
        std::size_t depth;
    };

    // Writes the start tag of element, or all of it as <name/> when it has no children.
    void open(pugi::xml_node element, std::size_t depth) {
        const std::string_view name = element.name();
        out_.put('<');
        out_.put(name);
        // Attribute names are never empty; past the last attribute pugixml answers "".
        pugi::xml_attribute attribute = element.first_attribute();
        for (const char* key; *(key = attribute.name()) != '\0';) {
            out_.put(' ');
            out_.put(key);
            out_.put("=\"");
            escape(attribute.value(), kInAttribute);
            out_.put('"');
            attribute = attribute.next_attribute();
        }
        const pugi::xml_node_type first = element.first_child().type();
        if (first == pugi::node_null) {
            out_.put("/>");
            return;
        }
        // Text beside the children: indentation would become part of it. (text() finds the
        // first text child inside pugixml, cheaper than looking at every child from here.)
        if (!inline_ && (first != pugi::node_element || element.text())) {
            inline_depth_ = depth;
            inline_ = true;
        }
        out_.put('>');
        open_.push_back({name, depth});
    }

    // Writes the end tags of the open elements at depth and below.
    void close_from(std::size_t depth) {
        while (!open_.empty() && open_.back().depth >= depth) {
            const OpenElement& element = open_.back();
            if (!inline_) new_line(element.depth);
            if (inline_ && inline_depth_ == element.depth) inline_ = false;
            out_.put("</");
            out_.put(element.name);
            out_.put('>');
            open_.pop_back();
        }
    }

    void new_line(std::size_t depth) {
        static constexpr std::string_view kSpaces = "                                ";
        out_.put('\n');
        for (std::size_t left = std::min(depth, kMaxIndentDepth) * kIndent; left > 0;) {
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
            value = end_of_run(value, context);
            out_.put(std::string_view(run, static_cast<std::size_t>(value - run)));
            if (*value == '\0') return;
            out_.put(reference_for(*value));
            ++value;
        }
    }

    Output out_;
    std::vector<OpenElement> open_;  // from the root down to the element being written
    bool inline_ = false;
    std::size_t inline_depth_ = 0;  // the depth of the element whose content is inline
};

}  // namespace

void write_xml(pugi::xml_node root, int fd) { Writer(fd).document(root); }

}  // namespace kvz
