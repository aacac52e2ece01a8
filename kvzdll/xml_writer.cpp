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

#include "element_text.h"
#include "system_calls.h"
#include "xml_names.h"

namespace kvzdll {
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

std::string_view ReferenceFor(char c) {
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

bool IsSpecial(char c, unsigned char context) {
    return (kSpecial[static_cast<unsigned char>(c)] & context) != 0;
}

// The first special byte at or after text; four at a time, since this loop is where writing
// spends its time. It never reads past the NUL.
const char* EndOfRun(const char* text, unsigned char context) {
    for (;;) {
        if (IsSpecial(text[0], context)) return text;
        if (IsSpecial(text[1], context)) return text + 1;
        if (IsSpecial(text[2], context)) return text + 2;
        if (IsSpecial(text[3], context)) return text + 3;
        text += 4;
    }
}

class Output {
public:
    explicit Output(int fd)
        : fd_(fd), data_(std::make_unique_for_overwrite<char[]>(kCapacity)), next_(data_.get()) {}

    [[gnu::always_inline]] void Put(std::string_view text) {
        if (text.size() <= static_cast<std::size_t>(End() - next_)) {
            std::memcpy(next_, text.data(), text.size());
            next_ += text.size();
        } else {
            PutLong(text);
        }
    }

    [[gnu::always_inline]] void Put(char c) {
        if (next_ == End()) Flush();
        *next_++ = c;
    }

    void Flush() {
        WriteAll(data_.get(), static_cast<std::size_t>(next_ - data_.get()));
        next_ = data_.get();
    }

private:
    static constexpr std::size_t kCapacity = std::size_t{64} * 1024;
    static constexpr std::size_t kWriteback = std::size_t{1024} * 1024;

    char* End() const { return data_.get() + kCapacity; }

    void PutLong(std::string_view text) {
        Flush();
        if (text.size() >= kCapacity) {
            WriteAll(text.data(), text.size());
        } else {
            Put(text);
        }
    }

    // Starts writing what is written so far to the disk, so that the disk works while the rest
    // is serialised and the final fsync has less to wait for. Only a hint: errors show at fsync.
    void StartWriteback() {
        if (written_ - synced_ < kWriteback) return;
        systemCalls.syncFileRange(fd_, static_cast<off_t>(synced_), static_cast<off_t>(written_ - synced_),
                                  SYNC_FILE_RANGE_WRITE);
        synced_ = written_;
    }

    void WriteAll(const char* data, std::size_t size) {
        while (size > 0) {
            const ssize_t written = systemCalls.write(fd_, data, size);
            if (written < 0 && errno == EINTR) continue;
            if (written < 0) throw std::system_error(errno, std::generic_category());
            data += written;
            size -= static_cast<std::size_t>(written);
            written_ += static_cast<std::size_t>(written);
        }
        StartWriteback();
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

    void Document(pugi::xml_node root) {
        out_.Put(kDeclaration);
        NewLine(0);
        Open(root, 0);
        if (!open_.empty()) root.traverse(*this);
        CloseFrom(0);
        out_.Put('\n');
        out_.Flush();
    }

    bool for_each(pugi::xml_node& node) override {
        const std::size_t level = static_cast<std::size_t>(depth()) + 1;
        CloseFrom(level);
        const pugi::xml_node_type type = node.type();
        if (type == pugi::node_element) {
            if (!inline_) NewLine(level);
            Open(node, level);
        } else if (type == pugi::node_pcdata || type == pugi::node_cdata) {
            Text(node.value());
        }
        return true;
    }

private:
    struct OpenElement {
        std::string_view name;
        std::size_t depth;
    };

    // Writes the start tag of element, or all of it as <name/> when it has no children.
    void Open(pugi::xml_node element, std::size_t depth) {
        const std::string_view name = element.name();
        out_.Put('<');
        out_.Put(name);
        // Attribute names are never empty; past the last attribute pugixml answers "".
        pugi::xml_attribute attribute = element.first_attribute();
        for (const char* key; *(key = attribute.name()) != '\0';) {
            out_.Put(' ');
            out_.Put(key);
            out_.Put("=\"");
            Escape(attribute.value(), kInAttribute);
            out_.Put('"');
            attribute = attribute.next_attribute();
        }
        const pugi::xml_node_type first = element.first_child().type();
        const char* ownText = OwnText(element);
        if (first == pugi::node_null && *ownText == '\0') {
            out_.Put("/>");
            return;
        }
        // Text beside the children: indentation would become part of it. (text() finds the
        // text kept in the element or the first text child inside pugixml, cheaper than looking
        // at every child from here.)
        if (!inline_ && (first != pugi::node_element || element.text())) {
            inlineDepth_ = depth;
            inline_ = true;
        }
        out_.Put('>');
        open_.push_back({name, depth});
        Text(ownText);
    }

    // Writes the end tags of the open elements at depth and below.
    void CloseFrom(std::size_t depth) {
        while (!open_.empty() && open_.back().depth >= depth) {
            const OpenElement& element = open_.back();
            if (!inline_) NewLine(element.depth);
            if (inline_ && inlineDepth_ == element.depth) inline_ = false;
            out_.Put("</");
            out_.Put(element.name);
            out_.Put('>');
            open_.pop_back();
        }
    }

    void NewLine(std::size_t depth) {
        static constexpr std::string_view kSpaces = "                                ";
        out_.Put('\n');
        for (std::size_t left = std::min(depth, kMaxIndentDepth) * kIndent; left > 0;) {
            const std::size_t now = left < kSpaces.size() ? left : kSpaces.size();
            out_.Put(kSpaces.substr(0, now));
            left -= now;
        }
    }

    void Text(const char* value) {
        if (*value == '\0') return;
        const char* rest = value;
        while (IsXmlSpace(*rest)) ++rest;
        if (*rest == '\0') {
            // The parser drops whitespace-only text unless something in it is not whitespace.
            out_.Put(ReferenceFor(*value));
            ++value;
        }
        Escape(value, kInText);
    }

    void Escape(const char* value, unsigned char context) {
        for (;;) {
            const char* run = value;
            value = EndOfRun(value, context);
            out_.Put(std::string_view(run, static_cast<std::size_t>(value - run)));
            if (*value == '\0') return;
            out_.Put(ReferenceFor(*value));
            ++value;
        }
    }

    Output out_;
    std::vector<OpenElement> open_;  // from the root down to the element being written
    bool inline_ = false;
    std::size_t inlineDepth_ = 0;  // the depth of the element whose content is inline
};

}  // namespace

void WriteXml(pugi::xml_node root, int fd) { Writer(fd).Document(root); }

}  // namespace kvzdll
