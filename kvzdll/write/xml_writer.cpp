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
#include "xml_characters.h"

namespace kvzdll {
namespace {

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
constexpr std::size_t kIndent = 2;
// Deeper elements are indented as deep as this: indenting every level would make a file grow
// with the square of its depth.
constexpr std::size_t kMaxIndentDepth = 32;

// Which bytes end a run of plain characters: kInText in text, kInAttribute in attribute
// values.
constexpr unsigned char kInText = 1;
constexpr unsigned char kInAttribute = 2;
constexpr auto kSpecial = [] {
    std::array<unsigned char, 256> table{};
    table['&'] = table['<'] = table['>'] = table['\r'] = kInText | kInAttribute;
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

// The first special byte at or after text, or end; four at a time, since this loop is where
// writing spends its time.
const char* EndOfRun(const char* text, const char* end, unsigned char context) {
    for (; end - text >= 4; text += 4) {
        if (IsSpecial(text[0], context)) return text;
        if (IsSpecial(text[1], context)) return text + 1;
        if (IsSpecial(text[2], context)) return text + 2;
        if (IsSpecial(text[3], context)) return text + 3;
    }
    while (text != end && !IsSpecial(*text, context)) ++text;
    return text;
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

// The writer walks the tree through its links, without recursion, so that a deep document
// cannot exhaust the stack.
class Writer {
public:
    Writer(const Tree& tree, int fd) : tree_(tree), out_(fd) {}

    void Document() {
        out_.Put(kDeclaration);
        for (NodeId top = tree_.FirstChild(kDocumentNode); top != kNoNode; top = tree_.NextSibling(top)) {
            // Only elements, comments and processing instructions stand outside the root.
            if (tree_.Kind(top) != NodeKind::kText) Subtree(top);
        }
        out_.Put('\n');
        out_.Flush();
    }

private:
    void Subtree(NodeId top) {
        NodeId node = top;
        std::size_t depth = 0;
        for (;;) {
            if (Start(node, depth)) {
                node = tree_.FirstChild(node);
                ++depth;
                continue;
            }
            while (node != top && tree_.NextSibling(node) == kNoNode) {
                node = tree_.Parent(node);
                --depth;
                End(node, depth);
            }
            if (node == top) return;
            node = tree_.NextSibling(node);
        }
    }

    // Writes node, or the start tag of an element with content; whether there is content to write.
    bool Start(NodeId node, std::size_t depth) {
        switch (tree_.Kind(node)) {
            case NodeKind::kElement: return Open(node, depth);
            case NodeKind::kText: Text(node); return false;
            case NodeKind::kComment:
                if (!inline_) NewLine(depth);
                out_.Put("<!--");
                out_.Put(tree_.Value(node));
                out_.Put("-->");
                return false;
            case NodeKind::kInstruction:
                if (!inline_) NewLine(depth);
                out_.Put("<?");
                out_.Put(tree_.Name(node));
                if (!tree_.Value(node).empty()) {
                    out_.Put(' ');
                    out_.Put(tree_.Value(node));
                }
                out_.Put("?>");
                return false;
            case NodeKind::kDocument: return false;
        }
        return false;
    }

    // Writes the start tag of element, or all of it as <name/> when it has no content.
    bool Open(NodeId element, std::size_t depth) {
        if (!inline_) NewLine(depth);
        out_.Put('<');
        out_.Put(tree_.Name(element));
        for (const Attribute& attribute : tree_.Attributes(element)) {
            out_.Put(' ');
            out_.Put(attribute.Name());
            out_.Put("=\"");
            Escape(attribute.Value(), kInAttribute);
            out_.Put('"');
        }
        // Empty pieces of text write nothing, so they count as no content: the file read back
        // has none there.
        bool content = false;
        bool text = false;
        bool elements = false;
        for (NodeId child = tree_.FirstChild(element); child != kNoNode && !text;
             child = tree_.NextSibling(child)) {
            const NodeKind kind = tree_.Kind(child);
            if (kind == NodeKind::kText && tree_.Value(child).empty()) continue;
            content = true;
            text = kind == NodeKind::kText;
            elements = elements || kind == NodeKind::kElement;
        }
        if (!content) {
            out_.Put("/>");
            return false;
        }
        // Text beside the children: indentation would become part of it. So would it beside
        // comments and instructions alone, where no element makes whitespace layout.
        if (!inline_ && (text || !elements)) {
            inlineDepth_ = depth;
            inline_ = true;
        }
        valueStarted_.push_back(false);
        out_.Put('>');
        return true;
    }

    // Writes the end tag of element, whose content is written.
    void End(NodeId element, std::size_t depth) {
        if (!inline_) NewLine(depth);
        if (inline_ && inlineDepth_ == depth) inline_ = false;
        valueStarted_.pop_back();
        out_.Put("</");
        out_.Put(tree_.Name(element));
        out_.Put('>');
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

    // The reader holds whitespace written as such back until its element has other text: that
    // text takes it in front, and without any its element's end keeps it as the value only where
    // the element holds no element, so that the whitespace lays the element's children out.
    // Where an element's first text is such whitespace up to the next node that is not text,
    // it starts with a reference, which the reader takes as text. What the reader takes as text
    // from its first byte on, it reads back in the pieces it was written in, and writes the
    // same bytes again.
    void Text(NodeId piece) {
        std::string_view value = tree_.Value(piece);
        if (value.empty()) return;
        if (!valueStarted_.back()) {
            valueStarted_.back() = true;
            if (LayoutUntilMarkup(piece)) {
                out_.Put(ReferenceFor(value.front()));
                value.remove_prefix(1);
            }
        }
        Escape(value, kInText);
    }

    // Whether the text from piece on, up to the next node that is not text, is whitespace that
    // is written as such.
    bool LayoutUntilMarkup(NodeId piece) const {
        for (; piece != kNoNode && tree_.Kind(piece) == NodeKind::kText; piece = tree_.NextSibling(piece)) {
            const std::string_view value = tree_.Value(piece);
            if (!std::all_of(value.begin(), value.end(),
                             [](char c) { return IsXmlSpace(c) && !IsSpecial(c, kInText); }))
                return false;
        }
        return true;
    }

    void Escape(std::string_view value, unsigned char context) {
        if (value.empty()) return;
        const char* end = value.data() + value.size();
        for (const char* at = value.data();;) {
            const char* run = at;
            at = EndOfRun(at, end, context);
            out_.Put(std::string_view(run, static_cast<std::size_t>(at - run)));
            if (at == end) return;
            out_.Put(ReferenceFor(*at));
            ++at;
        }
    }

    const Tree& tree_;
    Output out_;
    bool inline_ = false;
    std::size_t inlineDepth_ = 0;  // the depth of the element whose content is inline
    // For each element whose content is being written: whether some of its text is written.
    std::vector<bool> valueStarted_;
};

}  // namespace

void WriteXml(const Tree& tree, int fd) { Writer(tree, fd).Document(); }

}  // namespace kvzdll
