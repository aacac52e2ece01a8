#include "kvzdll/plain_document.h"

#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kvz {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    std::size_t at() const { return at_; }
    bool take(std::string_view expected) {
        if (text_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    bool take_space() {
        const std::size_t start = at_;
        while (at_ < text_.size() && is_space(text_[at_])) ++at_;
        return at_ > start;
    }
    // [25] Eq and a quoted value: the value without its quotes, or nothing when there is none.
    std::optional<std::string_view> take_value() {
        take_space();
        if (!take("=")) return std::nullopt;
        take_space();
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\'')) return std::nullopt;
        const std::size_t close = text_.find(text_[at_], at_ + 1);
        if (close == std::string_view::npos) return std::nullopt;
        const std::string_view value = text_.substr(at_ + 1, close - at_ - 1);
        at_ = close + 1;
        return value;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

// [26] VersionNum of the fifth edition: "1." and digits.
bool is_version(std::string_view value) {
    if (value.size() < 3 || !value.starts_with("1.")) return false;
    for (const char c : value.substr(2)) {
        if (!is_digit(c)) return false;
    }
    return true;
}

// The only encoding that leaves the bytes as they are; any other goes the strict way.
bool is_utf8_name(std::string_view value) {
    if (value.size() != 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        const char c =
            value[i] >= 'a' && value[i] <= 'z' ? static_cast<char>(value[i] - 'a' + 'A') : value[i];
        if (c != "UTF-8"[i]) return false;
    }
    return true;
}

// [23] XMLDecl: where it ends, or npos when the text does not start with a correct one.
std::size_t end_of_declaration(std::string_view text) {
    constexpr std::size_t kNone = std::string_view::npos;
    Scanner scan(text);
    if (!scan.take("<?xml") || !scan.take_space() || !scan.take("version")) return kNone;
    const std::optional<std::string_view> version = scan.take_value();
    if (!version || !is_version(*version)) return kNone;
    bool space = scan.take_space();
    if (space && scan.take("encoding")) {
        const std::optional<std::string_view> encoding = scan.take_value();
        if (!encoding || !is_utf8_name(*encoding)) return kNone;
        space = scan.take_space();
    }
    if (space && scan.take("standalone")) {
        const std::optional<std::string_view> standalone = scan.take_value();
        if (!standalone || (*standalone != "yes" && *standalone != "no")) return kNone;
        scan.take_space();
    }
    return scan.take("?>") ? scan.at() : kNone;
}

bool plain_byte(const char* at) {
    const auto c = static_cast<unsigned char>(at[0]);
    if (c < 0x20) return c == '\t' || c == '\n' || c == '\r';
    if (c >= 0x80 || c == '&') return false;
    if (c == '<') return at[1] != '!' && at[1] != '?';
    return c != ']' || at[1] != ']';
}

// Whether every byte of text[from, size) is plain; text[size] may be read (the NUL after it).
bool plain_bytes(const char* text, std::size_t from, std::size_t size) {
    std::size_t at = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time, each with the byte after it for "<!", "<?" and "]]": this pass
    // runs over every byte of every document read, so it must cost little next to the parse.
    const __m128i space = _mm_set1_epi8(0x20);
    const auto same = [](__m128i bytes, char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
    for (; at + 17 <= size; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + 1));
        // Signed: bytes from 0x80 up are below 0x20 too, and are refused with the controls.
        const __m128i control = _mm_cmplt_epi8(bytes, space);
        const __m128i line_space =
            _mm_or_si128(_mm_or_si128(same(bytes, '\t'), same(bytes, '\n')), same(bytes, '\r'));
        __m128i refused = _mm_andnot_si128(line_space, control);
        refused = _mm_or_si128(refused, same(bytes, '&'));
        refused = _mm_or_si128(
            refused, _mm_and_si128(same(bytes, '<'), _mm_or_si128(same(next, '!'), same(next, '?'))));
        refused = _mm_or_si128(refused, _mm_and_si128(same(bytes, ']'), same(next, ']')));
        if (_mm_movemask_epi8(refused) != 0) return false;
    }
#endif
    for (; at < size; ++at) {
        if (!plain_byte(text + at)) return false;
    }
    return true;
}

// Whether the last tag, from the last '<', ends at the last '>' outside quotes, with nothing
// but whitespace after it: no text follows the root.
bool ends_with_tag(std::string_view text) {
    const std::size_t start = text.rfind('<');
    if (start == std::string_view::npos) return false;
    char quote = 0;
    std::size_t at = start + 1;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (at >= text.size()) return false;
    for (++at; at < text.size(); ++at) {
        if (!is_space(text[at])) return false;
    }
    return true;
}

bool unique_attributes(pugi::xml_node element) {
    const pugi::xml_attribute first = element.first_attribute();
    if (!first || !first.next_attribute()) return true;
    std::size_t count = 0;
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) ++count;
    // Few attributes are compared pairwise; many through a set, so that a hostile element
    // with thousands of them costs no more than reading them.
    constexpr std::size_t kPairwise = 16;
    if (count <= kPairwise) {
        for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
            for (pugi::xml_attribute b = a.next_attribute(); b; b = b.next_attribute()) {
                if (std::strcmp(a.name(), b.name()) == 0) return false;
            }
        }
        return true;
    }
    std::unordered_set<std::string_view> names;
    for (pugi::xml_attribute a = first; a; a = a.next_attribute()) {
        if (!names.insert(a.name()).second) return false;
    }
    return true;
}

bool element_holds_exactly(pugi::xml_node element) {
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
        if (std::strchr(a.value(), '<') != nullptr) return false;
    }
    if (!unique_attributes(element)) return false;
    bool text = false;
    bool elements = false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        (child.type() == pugi::node_element ? elements : text) = true;
    }
    return !(text && elements);
}

}  // namespace

bool is_plain(std::string_view text) {
    std::size_t at = 0;
    if (text.starts_with("<?xml")) {
        at = end_of_declaration(text);
        if (at == std::string_view::npos) return false;
    }
    while (at < text.size() && is_space(text[at])) ++at;
    if (at >= text.size() || text[at] != '<') return false;
    return plain_bytes(text.data(), at, text.size()) && ends_with_tag(text);
}

bool holds_exactly(const pugi::xml_document& document) {
    pugi::xml_node root;
    for (pugi::xml_node child = document.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || root) return false;
        root = child;
    }
    if (!root) return false;
    // Every element in document order, without recursion: depth is the document's to choose.
    pugi::xml_node node = root;
    for (;;) {
        if (!element_holds_exactly(node)) return false;
        if (pugi::xml_node child = node.first_child(); child && child.type() == pugi::node_element) {
            node = child;
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node == root) return true;
        node = node.next_sibling();
    }
}

}  // namespace kvz
